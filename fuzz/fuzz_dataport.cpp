// Fuzz entry for the data port's argument decoding and dispatch: the bytes become a sequence of
// D-Bus calls that a controller sends to the running program (its methods by name with right or
// wrong argument types, Invoke by any dispatch id with any arguments, the class factory, Release,
// other objects and interfaces), and the answers of the controller to the program's calls back.
// The program runs as it does on the desktop (main frame, one active document, offscreen), on a
// private bus with scratch settings and files; the calls travel through the bus daemon, so the
// bodies are demarshalled as the program receives them from a real controller.
//
// What must hold, on any input: every call is answered (a reply or an error), the whole sequence
// ends, with no crash and bounded memory; a call refused as malformed (wrong types or count, an
// unknown method, dispatch id, object or interface, another client's object) changes nothing the
// data port acts on; afterwards the document's measurement cloud, when there is one, is one of its
// entities.  Between inputs the document is emptied and the program-wide state reset.
//
// Layout of the bytes: the command the user has given (a byte: idle, measure, scan or construct, and
// the measure kind), the measurement counts (a byte: every count 1..8, as a loaded document may set
// them), then calls until the bytes run out (at most kMaxCalls), each an operation byte and what it
// needs; the controller's answers take their bytes from the same stream when they are asked.
#include "app/CmmControllerDriver.h"
#include "app/CommandMode.h"
#include "app/OleDataPort.h"
#include "app/TobrinApp.h"
#include "app/TobrinDoc.h"
#include "foundation/PntCloud.h"
#include "platform/UiRecorder.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/ScratchEnvironment.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <vector>

#include <sys/prctl.h>

namespace {

constexpr int kMaxCalls = 32;
constexpr int kMaxString = 40;
constexpr int kMaxItems = 8;
// Long enough for a loaded machine; a call without an answer by then is a hang.
constexpr int kCallTimeoutMs = 5000;

class CBytes {
public:
    CBytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    uint8_t Byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    bool AtEnd() const { return m_pos >= m_size; }
    template <class T> T Raw() {
        uint8_t raw[sizeof(T)] = {};
        for (uint8_t& b : raw)
            b = Byte();
        T value;
        std::memcpy(&value, raw, sizeof value);
        return value;
    }
    double Double() {
        const uint8_t tag = Byte();
        return tag < 0xF0 ? (static_cast<int>(tag) - 120) / 4.0 : Raw<double>();
    }
    QString String() {
        static const char* const kWords[] = {"INCH",    "inch", "MM",   "QUALIFY",
                                             "qualify", "",     "Tip1", "/Controller"};
        const uint8_t tag = Byte();
        if (tag < 0x80)
            return QString::fromLatin1(kWords[tag % std::size(kWords)]);
        QByteArray bytes;
        const int n = Byte() % (kMaxString + 1);
        for (int i = 0; i < n; ++i)
            bytes.append(static_cast<char>(Byte()));
        return QString::fromUtf8(bytes);
    }
    QString Path() {
        const uint8_t tag = Byte();
        if (tag < 0xC0)
            return QStringLiteral("/Controller");
        QString p = QStringLiteral("/p");
        const int n = Byte() % 8;
        for (int i = 0; i < n; ++i)
            p += QChar('a' + Byte() % 26);
        return p;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

QVariant Scalar(CBytes& in) {
    switch (in.Byte() % 10) {
    case 0:
        return QVariant(in.Byte() % 2 == 1);
    case 1:
        return QVariant::fromValue(in.Raw<short>());
    case 2:
        return QVariant(in.Raw<int>());
    case 3:
        return QVariant(in.Raw<uint>());
    case 4:
        return QVariant(in.Raw<qlonglong>());
    case 5:
        return QVariant(in.Double());
    case 6:
        return QVariant::fromValue(in.Raw<uchar>());
    case 7:
        return QVariant::fromValue(QDBusObjectPath(in.Path()));
    default:
        return QVariant(in.String());
    }
}

QVariant Value(CBytes& in, int depth = 0) {
    const uint8_t tag = in.Byte() % 14;
    if (tag < 10 || depth >= 3)
        return Scalar(in);
    switch (tag) {
    case 10:
        return QVariant::fromValue(QDBusVariant(Value(in, depth + 1)));
    case 11: {
        QVariantList list;
        const int n = in.Byte() % (kMaxItems + 1);
        for (int i = 0; i < n; ++i)
            list.push_back(Value(in, depth + 1));
        return list;
    }
    case 12: {
        QStringList list;
        const int n = in.Byte() % (kMaxItems + 1);
        for (int i = 0; i < n; ++i)
            list.push_back(in.String());
        return list;
    }
    default: {
        QByteArray bytes;
        const int n = in.Byte() % (kMaxString + 1);
        for (int i = 0; i < n; ++i)
            bytes.append(static_cast<char>(in.Byte()));
        return bytes;
    }
    }
}

// An argument of the kind a method takes, most of the time as the method takes it.
QVariant Argument(CBytes& in, DispArg kind, bool inInvoke) {
    if (in.Byte() >= 0xE0)
        return Value(in);
    switch (kind) {
    case DispArg::Bool:
        return QVariant(in.Byte() % 2 == 1);
    case DispArg::Short:
        return QVariant::fromValue(static_cast<short>(in.Byte() % 5));
    case DispArg::Double:
        return QVariant(in.Double());
    case DispArg::String:
        return inInvoke ? Scalar(in) : QVariant::fromValue(QDBusVariant(Scalar(in)));
    case DispArg::Dispatch:
        return inInvoke && in.Byte() % 2 ? QVariant(in.Path())
                                         : QVariant::fromValue(QDBusObjectPath(in.Path()));
    }
    return {};
}

// The arguments of a call: mostly those the method takes, of its kinds; otherwise (or for a method
// the object does not have) up to kMaxItems values of any kind.
QVariantList Arguments(CBytes& in, const CDispatchMethod* m, bool inInvoke) {
    QVariantList args;
    const uint8_t shape = in.Byte();
    if (m && shape < 0xD0) {
        for (DispArg a : m->args)
            args.push_back(Argument(in, a, inInvoke));
    } else {
        const int n = shape % (kMaxItems + 1);
        for (int i = 0; i < n; ++i)
            args.push_back(Value(in));
    }
    return args;
}

// The controller's end: its dispatch interface answers the program's calls from the input.
class CFuzzController : public QDBusVirtualObject {
public:
    CBytes* m_pInput = nullptr;
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& msg, const QDBusConnection& conn) override {
        if (msg.member() != QLatin1String("Invoke") || !m_pInput)
            return false;
        QDBusConnection c = conn;
        CBytes& in = *m_pInput;
        switch (in.Byte() % 6) {
        case 0:
            c.send(msg.createErrorReply("Fuzz.Error.Failed", "the controller refused"));
            break;
        case 1:
            c.send(msg.createReply());
            break;
        case 2:
            c.send(msg.createReply(QVariant::fromValue(QDBusVariant(Value(in)))));
            break;
        case 3:
            c.send(msg.createReply(Value(in)));
            break;
        default:
            c.send(msg.createReply(QVariant::fromValue(QDBusVariant(QVariant(in.String())))));
            break;
        }
        return true;
    }
};

// The entry's own bus daemon.  libFuzzer often ends the process without running destructors, so
// the daemon is told to end with its parent rather than stopped at exit.
class CFuzzBus {
public:
    static CFuzzBus& Instance() {
        static CFuzzBus* bus = new CFuzzBus;
        return *bus;
    }
    bool IsRunning() const { return !m_address.isEmpty(); }
    QDBusConnection Connect(const QString& name) { return QDBusConnection::connectToBus(m_address, name); }

private:
    CFuzzBus() {
        m_daemon.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
        m_address = StartBusDaemon(m_daemon);
    }
    QProcess m_daemon;
    QString m_address;
};

class CFuzzApp : public CTobrinApp {
protected:
    QDBusConnection ConnectAutomationBus() override { return CFuzzBus::Instance().Connect("fuzz-program"); }
};

// What the data port acts on, compared around a refused call.
struct CState {
    CString tip, datum, dataDirectory, help;
    double tipDiameter = 0;
    BOOL saveLocked = 0, measureLocked = 0;
    int mode = 0, entities = 0, cloudPoints = -1, measureKind = 0, metric = 0, qualify = 0, objects = 0;
    CPntCloud* cloud = nullptr;
    BOOL planeSet = 0;
    double unitFactor = 0, filletRadius = 0;
    bool attached = false;

    static CState Take(CTobrinApp& app, CTobrinDoc& doc) {
        CState s;
        s.tip = app.m_strTipName;
        s.datum = app.m_strDatumName;
        s.dataDirectory = app.m_strDataDirectory;
        s.help = app.m_strHelpFilePath;
        s.tipDiameter = app.m_dTipDiameter;
        s.saveLocked = app.m_bSaveLocked;
        s.measureLocked = app.m_bMeasureLocked;
        s.mode = CommandMode;
        s.entities = doc.m_entities.GetCount();
        s.cloud = doc.m_pMeasureCloud;
        s.cloudPoints = s.cloud ? s.cloud->GetCount() : -1;
        s.measureKind = doc.m_nMeasureKind;
        s.metric = doc.m_bMetric;
        s.qualify = doc.m_bQualify;
        s.planeSet = doc.m_bPlaneSet;
        s.unitFactor = doc.m_dUnitFactor;
        s.filletRadius = doc.m_dFilletRadius;
        s.attached = theController.IsAttached();
        s.objects = app.GetAutomationServer() ? app.GetAutomationServer()->ObjectCount() : -1;
        return s;
    }
    bool operator==(const CState& o) const {
        return tip == o.tip && datum == o.datum && dataDirectory == o.dataDirectory && help == o.help &&
               std::memcmp(&tipDiameter, &o.tipDiameter, sizeof(double)) == 0 && saveLocked == o.saveLocked &&
               measureLocked == o.measureLocked && mode == o.mode && entities == o.entities &&
               cloud == o.cloud && cloudPoints == o.cloudPoints && measureKind == o.measureKind &&
               metric == o.metric && qualify == o.qualify && planeSet == o.planeSet &&
               std::memcmp(&unitFactor, &o.unitFactor, sizeof(double)) == 0 &&
               std::memcmp(&filletRadius, &o.filletRadius, sizeof(double)) == 0 && attached == o.attached &&
               objects == o.objects;
    }
};

struct CProgram {
    std::filesystem::path scratch;
    std::unique_ptr<QApplication> qt;
    std::unique_ptr<CUiRecorder> ui;
    std::unique_ptr<CFuzzApp> app;
    QDBusConnection client{QString()};
    std::unique_ptr<CFuzzController> controller;
    CTobrinDoc* doc = nullptr;
    std::vector<CDispatchMethod> methods = DataPortMethods();
    // The new document's values of what the data port sets, and the program's.
    struct {
        BOOL planeSet;
        CTransf plane;
        int measureKind, metric, qualify;
        double unitFactor, filletRadius;
    } fresh{};
    CString tip, datum;
    double tipDiameter = 0;
};

CProgram& Program() {
    static CProgram* program = [] {
        auto* p = new CProgram;
        p->scratch = MakeScratchEnvironment("varlix-fuzz-dataport");
        if (p->scratch.empty() || !CFuzzBus::Instance().IsRunning())
            std::abort();
        static int argc = 1;
        static char name[] = "fuzz_dataport";
        static char* argv[] = {name, nullptr};
        p->qt = std::make_unique<QApplication>(argc, argv);
        p->ui = std::make_unique<CUiRecorder>();
        p->app = std::make_unique<CFuzzApp>();
        p->app->m_strAppName = "Varlix";
        p->app->m_strProfileName = "Varlix";
        p->app->SetCommandLine(std::vector<CString>{});
        if (!p->app->InitInstance() || !p->app->GetAutomationServer())
            std::abort();
        p->doc = GetActiveDoc();
        if (!p->doc)
            std::abort();
        p->fresh = {p->doc->m_bPlaneSet, p->doc->m_projectionPlane, p->doc->m_nMeasureKind, p->doc->m_bMetric,
                    p->doc->m_bQualify,  p->doc->m_dUnitFactor,     p->doc->m_dFilletRadius};
        p->tip = p->app->m_strTipName;
        p->datum = p->app->m_strDatumName;
        p->tipDiameter = p->app->m_dTipDiameter;
        p->client = CFuzzBus::Instance().Connect("fuzz-controller");
        p->controller = std::make_unique<CFuzzController>();
        if (!p->client.registerVirtualObject("/Controller", p->controller.get()))
            std::abort();
        // The program lives until the process ends: Qt's own globals go before exit handlers run, so
        // only the scratch folder is removed then.
        static const std::filesystem::path scratch = p->scratch;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(scratch, ec);
        });
        return p;
    }();
    return *program;
}

// Delivers what was posted and lets the idle work run, so that a call meets a program at rest.
void Deliver() {
    for (int i = 0; i < 2; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// Sends the call and serves events until its answer; a call without one is a hang.  A quit that
// Terminate posts ends every event loop, so the wait serves events itself rather than in one loop.
QDBusMessage CallAndWait(CProgram& p, const QDBusMessage& msg) {
    QDBusPendingCall pending = p.client.asyncCall(msg, kCallTimeoutMs);
    QElapsedTimer t;
    t.start();
    while (!pending.isFinished()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        if (t.elapsed() > 2 * kCallTimeoutMs)
            std::abort();
    }
    QDBusMessage reply = pending.reply();
    if (reply.type() == QDBusMessage::ErrorMessage &&
        (reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
         reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.Timeout")))
        std::abort();
    return reply;
}

bool IsRefusal(const QDBusMessage& reply) {
    return reply.type() == QDBusMessage::ErrorMessage && reply.errorName().startsWith("Tobrin.Error.") &&
           reply.errorName() != QLatin1String("Tobrin.Error.Exception");
}

QString CreatePort(CProgram& p) {
    QDBusMessage r =
        CallAndWait(p, QDBusMessage::createMethodCall(CTobrinApp::kBusName, CTobrinApp::kFactoryPath,
                                                      "Tobrin.ClassFactory", "CreateInstance"));
    if (r.type() != QDBusMessage::ReplyMessage || r.arguments().size() != 1)
        std::abort();
    return r.arguments()[0].value<QDBusObjectPath>().path();
}

QDBusMessage NextCall(CProgram& p, CBytes& in, const QString& port, std::vector<QString>& ports) {
    const uint8_t op = in.Byte();
    QString path = port;
    QString iface = CTobrinApp::kObjectInterface;
    if (op >= 0xF0) {
        // Somewhere else: the factory with a wrong member, another object, a path that is none.
        static const char* const kPaths[] = {"/Tobrin/OleDataPort", "/Tobrin/OleDataPort/999999",
                                             "/Tobrin/OleDataPort/x", "/Tobrin"};
        path = kPaths[in.Byte() % std::size(kPaths)];
    } else if (op >= 0xE8) {
        iface = in.Byte() % 2 ? QString() : QStringLiteral("Tobrin.Other");
    } else if (op >= 0xE0) {
        ports.push_back(CreatePort(p));
        path = ports.back();
    }
    const int pick = in.Byte();
    if (pick % 3 == 2) {
        // Invoke by dispatch id, mostly one that exists, with arguments mostly of its kinds.
        const int dispid = in.Byte() < 0xF0 ? pick / 3 % 18 : in.Raw<int>();
        const CDispatchMethod* m = nullptr;
        for (const CDispatchMethod& candidate : p.methods)
            m = candidate.dispid == dispid ? &candidate : m;
        const QVariantList args = Arguments(in, m, true);
        QDBusMessage msg = QDBusMessage::createMethodCall(CTobrinApp::kBusName, path, iface, "Invoke");
        if (in.Byte() < 0xF0)
            msg.setArguments({QVariant(dispid), QVariant(args)});
        else
            msg.setArguments({Value(in), QVariant(args)});
        return msg;
    }
    // A method by name (or Release, or a name the object does not have).
    const int which = pick / 3 % (static_cast<int>(p.methods.size()) + 2);
    const CDispatchMethod* m = which < static_cast<int>(p.methods.size()) ? &p.methods[which] : nullptr;
    const QString member = m                                             ? QString::fromLatin1(m->name)
                           : which == static_cast<int>(p.methods.size()) ? QStringLiteral("Release")
                                                                         : QStringLiteral("Bogus");
    const QVariantList args = Arguments(in, m, false);
    QDBusMessage msg = QDBusMessage::createMethodCall(CTobrinApp::kBusName, path, iface, member);
    msg.setArguments(args);
    return msg;
}

void Reset(CProgram& p) {
    CTobrinDoc& doc = *p.doc;
    doc.DeleteContents();
    doc.m_pMeasureCloud = nullptr;
    doc.m_bPlaneSet = p.fresh.planeSet;
    doc.m_projectionPlane = p.fresh.plane;
    doc.m_nMeasureKind = p.fresh.measureKind;
    doc.m_bMetric = p.fresh.metric;
    doc.m_dUnitFactor = p.fresh.unitFactor;
    doc.m_bQualify = p.fresh.qualify;
    doc.m_dFilletRadius = p.fresh.filletRadius;
    CommandMode = MODE_IDLE;
    std::copy(std::begin(kAutoMeasureDefaults), std::end(kAutoMeasureDefaults), AutoMeasureCounts);
    theController.ReleaseDispatch();
    p.app->m_strTipName = p.tip;
    p.app->m_strDatumName = p.datum;
    p.app->m_dTipDiameter = p.tipDiameter;
    p.ui->Clear();
    Deliver();
}

} // namespace

// Fontconfig keeps caches that the Qt font system never frees; they are not the program's.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CProgram& p = Program();
    CBytes in(data, size);
    p.controller->m_pInput = &in;
    const uint8_t command = in.Byte();
    static const int kModes[] = {MODE_IDLE, MODE_MEASURE, MODE_SCAN, MODE_CONSTRUCT};
    CommandMode = kModes[command & 3];
    p.doc->m_nMeasureKind = (command >> 2) % 9;
    const int count = in.Byte() % 8 + 1;
    std::fill(std::begin(AutoMeasureCounts), std::end(AutoMeasureCounts), count);
    std::vector<QString> ports{CreatePort(p)};
    for (int n = 0; n < kMaxCalls && !in.AtEnd(); ++n) {
        const QDBusMessage msg = NextCall(p, in, ports.front(), ports);
        Deliver();
        const CState before = CState::Take(*p.app, *p.doc);
        const QDBusMessage reply = CallAndWait(p, msg);
        Deliver();
        if (IsRefusal(reply) && !(CState::Take(*p.app, *p.doc) == before))
            std::abort();
        if (p.doc->m_pMeasureCloud && !p.doc->m_entities.Find(p.doc->m_pMeasureCloud))
            std::abort();
        if (GetActiveDoc() != p.doc)
            std::abort();
    }
    for (const QString& port : ports)
        CallAndWait(p, QDBusMessage::createMethodCall(CTobrinApp::kBusName, port,
                                                      CTobrinApp::kObjectInterface, "Release"));
    p.controller->m_pInput = nullptr;
    Reset(p);
    if (p.app->GetAutomationServer()->ObjectCount() != 0)
        std::abort();
    return 0;
}
