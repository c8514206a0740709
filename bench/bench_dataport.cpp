// Points per second through the controller link: a client on a private bus keeps many
// SendMeasurementResult calls in flight against the program's data port, 10^5 points into the
// active document with one view and with four; every point must arrive.  The time is real time: the
// program waits on the bus daemon and the client, which the CPU time of its own thread leaves out.
#include "app/CommandMode.h"
#include "app/TobrinApp.h"
#include "app/TobrinDoc.h"
#include "foundation/PntCloud.h"
#include "platform/DocTemplate.h"
#include "platform/UiRecorder.h"
#include "support/PrivateBus.h"

#include <QApplication>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Runs the whole application and a D-Bus client in one process and times how fast measured points
// get from one to the other. main first points the settings folders and the session bus at private
// ones, then the benchmark starts the application, opens the extra views and asks the class
// factory for a data port. Setup calls go one at a time through Call; the timed part keeps a fixed
// number of calls open, each reply sending the next point. At the end the size of the document's
// measuring cloud is checked against the number sent.
class CBenchApp : public CTobrinApp {};

// Waits for the reply in a nested event loop rather than blocking, so the application in this same
// process can keep handling events and answer.
QDBusMessage Call(QDBusConnection& bus, const QString& path, const char* iface, const char* method,
                  const QVariantList& args) {
    QDBusMessage m = QDBusMessage::createMethodCall("Tobrin.OleDataPort", path, iface, method);
    m.setArguments(args);
    QDBusPendingCall p = bus.asyncCall(m);
    QDBusPendingCallWatcher w(p);
    QEventLoop loop;
    QObject::connect(&w, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
    if (!p.isFinished())
        loop.exec();
    return p.reply();
}

void BM_PointsThroughTheLink(benchmark::State& state) {
    const int points = 100000, inFlight = 64;
    const int views = static_cast<int>(state.range(0));
    CUiRecorder ui;
    CBenchApp app;
    app.SetCommandLine(std::vector<CString>{});
    if (!app.InitInstance()) {
        state.SkipWithError("no start");
        return;
    }
    CTobrinDoc* doc = GetActiveDoc();
    // Starts at 1 because the document already has its first view: an argument of 4 adds three
    // frames.
    for (int v = 1; v < views; ++v)
        app.m_pDocTemplate->CreateNewFrame(doc, nullptr);
    QDBusConnection client = PrivateBus::Instance().Connect("bench-client");
    QDBusMessage r = Call(client, "/Tobrin/OleDataPort", "Tobrin.ClassFactory", "CreateInstance", {});
    const QString port = r.arguments().value(0).value<QDBusObjectPath>().path();
    // The explicit short matters: a plain int would travel as a 32-bit D-Bus argument instead of a
    // 16-bit one.
    Call(client, port, "Tobrin.OleDataPort", "WorkingPlane", {QVariant::fromValue<short>(0)});
    for (auto _ : state) {
        state.PauseTiming();
        if (doc->m_pMeasureCloud) {
            // The document's pointer is cleared before the entity is deleted, so it doesn't refer
            // to the cloud while that is being removed.
            CPntCloud* old = doc->m_pMeasureCloud;
            doc->m_pMeasureCloud = nullptr;
            doc->DeleteEntity(old);
        }
        CommandMode = MODE_IDLE;
        state.ResumeTiming();
        int sent = 0, done = 0;
        QEventLoop loop;
        // Refers to itself and to the counters by reference; they stay alive because loop.exec()
        // below returns only after the last reply.
        std::function<void()> sendOne = [&] {
            QDBusMessage m = QDBusMessage::createMethodCall("Tobrin.OleDataPort", port, "Tobrin.OleDataPort",
                                                            "SendMeasurementResult");
            double t = sent * 0.001;
            m.setArguments({t, 2 * t, 1.0, 0.0, 0.0, 1.0, false});
            ++sent;
            auto* w = new QDBusPendingCallWatcher(client.asyncCall(m));
            // The watcher is captured by value, since the local w is gone by the time the reply
            // comes.
            QObject::connect(w, &QDBusPendingCallWatcher::finished, [&, w] {
                w->deleteLater();
                // Replies are counted, not sends: the last point goes out at reply 99936, and the
                // remaining 64 replies only drain the queue. Error replies count too, so the
                // cloud's size is what proves arrival.
                if (++done == points)
                    loop.quit();
                else if (sent < points)
                    sendOne();
            });
        };
        for (int i = 0; i < inFlight; ++i)
            sendOne();
        loop.exec();
        if (!doc->m_pMeasureCloud || doc->m_pMeasureCloud->GetCount() != points)
            state.SkipWithError("points were lost");
    }
    state.SetItemsProcessed(state.iterations() * points);
    PrivateBus::Disconnect("bench-client");
    app.ShutDown();
    app.ExitInstance();
}

} // namespace

BENCHMARK(BM_PointsThroughTheLink)
    ->Arg(1)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

int main(int argc, char** argv) {
    // mkdtemp replaces the six X characters in place, so it needs this writable string.
    std::string scratch = (std::filesystem::temp_directory_path() / "varlix-bench-XXXXXX").string();
    if (!mkdtemp(scratch.data()))
        return 2;
    setenv("XDG_CONFIG_HOME", scratch.c_str(), 1);
    setenv("XDG_DATA_HOME", scratch.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication qapp(argc, argv);
    if (!PrivateBus::Instance().IsRunning())
        return 3;
    // Must be set before the process first opens its session bus, so that the application joins
    // the private one.
    setenv("DBUS_SESSION_BUS_ADDRESS", PrivateBus::Instance().Address().toUtf8().constData(), 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::filesystem::remove_all(scratch);
    return 0;
}
