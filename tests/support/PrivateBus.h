#pragma once
// A private D-Bus daemon for one test program: started on first use, its address handed to
// connections made with Connect(name), stopped when the program ends.  Tests never use the user's bus.

#include <QDBusConnection>
#include <QProcess>
#include <QString>

#include <memory>

// Starts a session bus daemon in `daemon`; the address it prints, empty when it does not start.
inline QString StartBusDaemon(QProcess& daemon) {
    daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    if (!daemon.waitForStarted(5000))
        return {};
    for (int i = 0; i < 50 && !daemon.canReadLine(); ++i)
        daemon.waitForReadyRead(100);
    return QString::fromUtf8(daemon.readLine()).trimmed();
}

class PrivateBus {
public:
    static PrivateBus& Instance() {
        static PrivateBus bus;
        return bus;
    }
    const QString& Address() const { return m_address; }
    bool IsRunning() const { return !m_address.isEmpty(); }
    // A new named connection to the private bus.
    QDBusConnection Connect(const QString& name) { return QDBusConnection::connectToBus(m_address, name); }
    static void Disconnect(const QString& name) { QDBusConnection::disconnectFromBus(name); }

private:
    PrivateBus() {
        m_daemon = std::make_unique<QProcess>();
        m_address = StartBusDaemon(*m_daemon);
    }
    ~PrivateBus() {
        if (m_daemon) {
            m_daemon->kill();
            m_daemon->waitForFinished(2000);
        }
    }
    std::unique_ptr<QProcess> m_daemon;
    QString m_address;
};
