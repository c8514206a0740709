#pragma once
// The program with a substitute controller attached on the private bus: a started application with
// its first document active, and a controller that has created its data port and called Initialize.

#include "AppFixture.h"

#include "support/SubstituteController.h"

#include <QElapsedTimer>

#include <functional>
#include <memory>

// A started application with its first document active, skipped without the private bus.  A
// derived SetUp goes on only when this one neither skipped nor failed.
class BusAppTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        if (!PrivateBus::Instance().IsRunning())
            GTEST_SKIP() << "no dbus-daemon";
        ASSERT_TRUE(Start());
        doc = GetActiveDoc();
        ASSERT_NE(doc, nullptr);
    }
    bool Ready() const { return !IsSkipped() && !HasFatalFailure(); }

    CTobrinDoc* doc = nullptr;
};

class ControllerTest : public BusAppTest {
protected:
    void SetUp() override {
        BusAppTest::SetUp();
        if (!Ready())
            return;
        controller = std::make_unique<SubstituteController>("controller");
        ASSERT_TRUE(controller->Connect());
    }
    void TearDown() override {
        controller.reset();
        AppTest::TearDown();
    }
    // Waits, serving events, until the condition holds or limitMs pass.
    static bool WaitFor(const std::function<bool()>& done, int limitMs = 3000) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < limitMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }

    std::unique_ptr<SubstituteController> controller;
};
