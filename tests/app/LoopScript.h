#pragma once
// A script for tests that run the application's own message loop (CWinApp::Run with its idle
// driver): steps, each an action taken once its condition holds, checked from a timer of the loop
// the way a user acts on what the window shows.  A step waits while the program is busy (a box, a
// dialog, a call that waits), unless it is marked to act during one, as a user clicking into a
// busy window.  The script ends the loop by its last step or, failing, after its time limit.

#include "platform/BusyState.h"
#include "platform/Message.h"
#include "platform/Wnd.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

class LoopScript {
public:
    // The whole script must end within this time, however loaded the machine.
    explicit LoopScript(int limitMs = 60000) : m_limitMs(limitMs) {}

    // Runs action once until() holds (and the program is not busy, unless duringBusy).
    LoopScript& Step(const std::string& what, std::function<bool()> until, std::function<void()> action,
                     bool duringBusy = false) {
        m_steps.push_back({what, std::move(until), std::move(action), duringBusy});
        return *this;
    }
    LoopScript& Do(const std::string& what, std::function<void()> action) {
        return Step(
            what, [] { return true; }, std::move(action));
    }
    LoopScript& WaitFor(const std::string& what, std::function<bool()> until) {
        return Step(what, std::move(until), [] {});
    }

    // Starts checking once the loop runs; call before Run().
    void Start() {
        m_clock.start();
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
        m_timer.start();
    }
    bool Finished() const { return m_next == m_steps.size(); }
    // The step the script stopped at, for a failure message.
    std::string Stuck() const { return Finished() ? std::string() : m_steps[m_next].what; }
    bool TimedOut() const { return m_bTimedOut; }

    // Something for the window to handle now and then, as a user moving the mouse gives it: an idle
    // program runs its idle passes again only after an event.
    static void Nudge(CWnd* pWnd) {
        static QElapsedTimer last;
        if (!last.isValid() || last.elapsed() > 50) {
            last.start();
            pWnd->PostMessage(WM_NULL);
        }
    }

private:
    struct Entry {
        std::string what;
        std::function<bool()> until;
        std::function<void()> action;
        bool duringBusy;
    };
    void Tick() {
        if (m_bTicking)
            return;
        m_bTicking = true;
        if (m_clock.elapsed() > m_limitMs && !Finished()) {
            m_bTimedOut = true;
            m_timer.stop();
            AfxPostQuitMessage(1);
        }
        while (!m_bTimedOut && !Finished()) {
            Entry& e = m_steps[m_next];
            if ((!e.duringBusy && AfxBusyDepth() > 0) || !e.until())
                break;
            ++m_next;
            e.action();
        }
        if (Finished())
            m_timer.stop();
        m_bTicking = false;
    }

    std::vector<Entry> m_steps;
    size_t m_next = 0;
    int m_limitMs;
    bool m_bTimedOut = false;
    bool m_bTicking = false;
    QElapsedTimer m_clock;
    QTimer m_timer;
};
