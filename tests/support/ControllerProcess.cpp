// A substitute CMM controller as a program of its own, for the end-to-end tests: it joins the
// session bus of its environment (the tests' private one), exports the controller's dispatch
// interface (Tobrin.CmmController.Invoke) at /Controller and takes commands on standard input, one
// a line, in order; each command's call runs to its answer before the next one starts, while the
// program's calls to it are answered (or not) throughout.  On standard output it reports
//     ok <command>            the command's call was answered
//     error <command> <why>   it failed
//     called <dispid>         the program called the controller (decimal dispatch id)
// Commands:
//     connect                           CreateInstance, then Initialize with /Controller
//     answer <dispid> b <0|1>           the answer to a dispatch id (ids in hex or decimal)
//     answer <dispid> s <text>
//     silence <dispid> | fail <dispid> | restore <dispid>
//     call <method>                     a data-port method without arguments
//     tip <name> <value> | plane <kind> | point <x> <y> <z> <i> <j> <k>
//     exit
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QSocketNotifier>
#include <QStringList>

#include <cstdio>
#include <deque>
#include <map>
#include <set>
#include <unistd.h>

namespace {

void Report(const QString& line) {
    std::fputs((line + '\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
}

int ParseId(const QString& s) {
    bool ok = false;
    int id = s.startsWith("0x") ? static_cast<int>(s.mid(2).toUInt(&ok, 16)) : s.toInt(&ok);
    return ok ? id : 0;
}

class Controller : public QDBusVirtualObject {
public:
    explicit Controller(QDBusConnection bus) : m_bus(std::move(bus)) {
        m_bus.registerVirtualObject("/Controller", this);
    }

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& msg, const QDBusConnection&) override {
        if (msg.member() != "Invoke" || msg.signature() != "ibav")
            return false;
        const int dispid = msg.arguments()[0].toInt();
        Report(QString("called %1").arg(dispid));
        if (m_silent.count(dispid))
            return true;
        if (m_failing.count(dispid)) {
            m_bus.send(msg.createErrorReply("Substitute.Error.Failed", "the controller refused"));
            return true;
        }
        auto it = m_answers.find(dispid);
        const QVariant value = it != m_answers.end() ? it->second : QVariant(false);
        m_bus.send(msg.createReply(QVariant::fromValue(QDBusVariant(value))));
        return true;
    }

    void Command(const QString& line) {
        m_commands.push_back(line.trimmed());
        Next();
    }

private:
    void Next() {
        while (!m_bBusy && !m_commands.empty()) {
            const QString line = m_commands.front();
            m_commands.pop_front();
            if (!line.isEmpty())
                Run(line);
        }
    }

    void Run(const QString& line) {
        const QStringList w = line.split(' ', Qt::SkipEmptyParts);
        const QString& cmd = w[0];
        if (cmd == "exit") {
            QCoreApplication::exit(0);
        } else if (cmd == "answer" && w.size() >= 4) {
            const int id = ParseId(w[1]);
            m_answers[id] = w[2] == "b" ? QVariant(w[3] == "1") : QVariant(QStringList(w.mid(3)).join(' '));
            Report("ok answer");
        } else if ((cmd == "silence" || cmd == "fail" || cmd == "restore") && w.size() == 2) {
            const int id = ParseId(w[1]);
            m_silent.erase(id);
            m_failing.erase(id);
            if (cmd == "silence")
                m_silent.insert(id);
            else if (cmd == "fail")
                m_failing.insert(id);
            Report("ok " + cmd);
        } else if (cmd == "connect") {
            Call("connect", QDBusMessage::createMethodCall("Tobrin.OleDataPort", "/Tobrin/OleDataPort",
                                                           "Tobrin.ClassFactory", "CreateInstance"));
        } else if (cmd == "call" && w.size() == 2) {
            Call(w[1], Port(w[1], {}));
        } else if (cmd == "tip" && w.size() == 3) {
            Call("tip", Port("SendTipInfo", {QVariant::fromValue(QDBusVariant(w[1])), w[2].toDouble()}));
        } else if (cmd == "plane" && w.size() == 2) {
            Call("plane", Port("WorkingPlane", {QVariant::fromValue(static_cast<short>(w[1].toInt()))}));
        } else if (cmd == "point" && w.size() == 7) {
            QVariantList args;
            for (int i = 1; i <= 6; ++i)
                args << w[i].toDouble();
            args << false;
            Call("point", Port("SendMeasurementResult", args));
        } else {
            Report("error " + cmd + " unknown command");
        }
    }

    QDBusMessage Port(const QString& method, const QVariantList& args) const {
        QDBusMessage m =
            QDBusMessage::createMethodCall("Tobrin.OleDataPort", m_port, "Tobrin.OleDataPort", method);
        m.setArguments(args);
        return m;
    }

    void Call(const QString& what, const QDBusMessage& msg) {
        m_bBusy = true;
        auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(msg, 60000));
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [this, watcher, what] {
            watcher->deleteLater();
            const QDBusMessage reply = watcher->reply();
            if (reply.type() != QDBusMessage::ReplyMessage) {
                Report("error " + what.trimmed() + " " + reply.errorName());
            } else if (what == "connect") {
                // The factory's answer: the data port, then Initialize with the own interface.
                m_port = reply.arguments()[0].value<QDBusObjectPath>().path();
                m_bBusy = false;
                // "connect " (with its blank) is the Initialize that completes the command.
                Call("connect ", Port("Initialize", {QVariant::fromValue(QDBusObjectPath("/Controller"))}));
                return;
            } else {
                Report("ok " + what.trimmed());
            }
            m_bBusy = false;
            Next();
        });
    }

    QDBusConnection m_bus;
    QString m_port;
    std::map<int, QVariant> m_answers;
    std::set<int> m_silent, m_failing;
    std::deque<QString> m_commands;
    bool m_bBusy = false;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        Report("error start no session bus");
        return 2;
    }
    Controller controller(bus);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buf[4096];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            // The test went away: so does the controller.
            QCoreApplication::exit(0);
            return;
        }
        pending.append(buf, static_cast<int>(n));
        int eol;
        while ((eol = pending.indexOf('\n')) >= 0) {
            controller.Command(QString::fromUtf8(pending.left(eol)));
            pending.remove(0, eol + 1);
        }
    });
    Report("ok start");
    return app.exec();
}
