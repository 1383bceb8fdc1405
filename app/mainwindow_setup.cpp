// The main window's set-up, local files, exception handler and close handlers.

#include "mainwindow.h"

#include <stdexcept>

#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>

#include "app/buildsettings.h"
#include "app/forms.h"
#include "app/localfiles.h"
#include "app/zipentry.h"
#include "chart/gp.h"
#include "chart/mainhooks.h"
#include "marketdata/gplist.h"
#include "marketdata/imgss.h"
#include "platform/delphi.h"
#include "platform/messagesink.h"

namespace {

// An entry of the settings archive, or nothing when it cannot be read.
QByteArray ArchiveEntryOrEmpty(const QString& entry) {
    // Only a ZipError turns into an empty entry, and any other exception still reaches the caller.
    try {
        return ExtractZipEntryBytes(kSettingsArchive, ArchivePassword(), entry);
    } catch (const ZipError&) {
        return QByteArray();
    }
}

} // namespace

// The widgets are built first because FormCreate hides and resizes them. The window is centred
// last, after FormCreate has set the login size, so the centring uses that size.
TForm1::TForm1(MainWindowEnvironment environment, QWidget* parent)
    : AlignPanel(parent), m_environment(std::move(environment)) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    resize(kDesignWidth, kDesignHeight);
    BuildNavigationBar();
    BuildLoginPanel();
    BuildQuoteView();
    BuildWebPanelAndFrame();
    BuildTimersAndMenus();
    BuildComponents();
    BuildPicker();
    // The built-in addresses hold however far the set-up gets: the show handler gives them to
    // the store even when the set-up stopped early.
    Site = LoadSiteSettings();
    Guarded([this] { FormCreate(); });
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

// The exception handler captures this window, so it is cleared here. The debug log is cleared only
// while it still points at this window's own list.
TForm1::~TForm1() {
    m_hooks.reset();
    delete m_keyHook;
    delete m_widgetHook;
    delete m_frameHook;
    SetExceptionHandler(nullptr);
    if (DebugUrls && &Debug() == DebugUrls.get())
        SetDebugLog(nullptr);
}

// The handler is installed first so that exceptions from the rest of the set-up reach
// AppException. A missing argument 1 reads as an empty string, so it also fails the launcher check
// and requests termination.
void TForm1::FormCreate() {
    SetExceptionHandler([this](const QString& message) { AppException(message); });
    StockEdition = 0;
    DebugMode = ReadDebugSwitch();
    if (DebugMode) {
        DebugUrls = std::make_unique<DebugUrlList>(true);
        SetDebugLog(DebugUrls.get());
    }
    if (m_environment.Arguments.value(1) != LauncherWord()) {
        RequestTerminate();
        return;
    }

    VersionText = BuildVersion();
    StringList version;
    version.Add(VersionText);
    // When the version file cannot be written, the throw ends the set-up here and skips everything
    // after it.
    if (!version.SaveToFile(kVersionFile))
        throw std::runtime_error("cannot write " + kVersionFile.toStdString());
    HeartbeatOn = true;
    WindowMaximized = 0;

    SettingLines = std::make_unique<StringList>(
        LinesFromUtf8(ArchiveEntryOrEmpty(QStringLiteral("setting.plx"))));
    const QByteArray localPlx = ArchiveEntryOrEmpty(QStringLiteral("local.plx"));
    for (size_t i = 0; i < NewsContents.size(); ++i) {
        NewsContents[i] = std::make_unique<StringList>();
        NewsLines[i] = std::make_unique<StringList>();
    }
    BrandLinks = std::make_unique<StringList>();

    const BranchInfo branch = ResolveBranch(localPlx, Site);
    BranchName = branch.BranchName;
    CompanyUrl = branch.CompanyUrl;
    ServicePhone = branch.ServicePhone;

    AccountServers = std::make_unique<StringList>();
    // The first address becomes the current server, and the list keeps every address in the order
    // Site holds them.
    AccountServer = Site.AccountServers[0];
    for (const QString& address : Site.AccountServers)
        AccountServers->Add(address);

    // Without "setting.plx" there is no line 0: the rest of the set-up is skipped.
    SetApplicationTitle(SettingLines->Strings(0));
    if (TrimBlanks(ApplicationTitle()).contains(QStringLiteral("岚析科技金融终端")))
        Button3->hide();
    QDir().mkpath(kDataFolder);
    resize(kLoginWidth, kLoginHeight);
    sb1->hide();
    lbonline->hide();
    lbonline1->hide();
    TB->hide();
    // Lets the hides and the login size take effect before the archive is read a second time.
    QCoreApplication::processEvents();

    // If reading the entry or taking its lines throws a std::exception, the title becomes empty
    // and SettingLine11 keeps its earlier value.
    try {
        const StringList again = LinesFromUtf8(ExtractZipEntryBytes(
            kSettingsArchive, ArchivePassword(), QStringLiteral("setting.plx")));
        SetApplicationTitle(again[0]);
        SettingLine11 = again[11];
    } catch (const std::exception&) {
        SetApplicationTitle(QString());
    }
}

void TForm1::FormShow() {
    Label2->setText(ServicePhone);
    Label3->setText(BranchEditionText(BranchName));
    StringList autoLogin;
    if (autoLogin.LoadFromFile(kAutoLoginFile) && autoLogin.Count() > 0) {
        le_userphone->setText(autoLogin[0]);
        if (autoLogin.Count() > 1) {
            le_phoneyz->setText(autoLogin[1]);
            le_phoneyz->setFocus();
        }
    }
    btlb1MouseEnter();
    if (Timgsl* host = StoreHost()) {
        // Pair A keeps the store's own servers.
        Tcpdata& store = host->DataStore();
        store.ListServer = Site.Market.MainListServer;
        store.DataServer = Site.Market.MainDataServer;
        store.ListServerB = Site.Market.SecondListServer;
        store.DataServerB = Site.Market.SecondDataServer;
        store.StartQuoteList();
    }
}

// Writes only in debug mode, into the err folder under ProgramFolder, with a name taken from the
// current time. QSaveFile creates the file only on commit, so a failed write leaves no partial
// file. If the folder cannot be made, the message is dropped.
void TForm1::AppException(const QString& message) {
    if (!DebugMode)
        return;
    const QString name = ErrorFileName(QDateTime::currentDateTime());
    QDir folder(m_environment.ProgramFolder);
    if (!folder.mkpath(QStringLiteral("err")))
        return;
    QSaveFile file(folder.filePath(QStringLiteral("err/") % name));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(message.toUtf8());
        file.commit();
    }
}

// Never refuses the close. It stops the quote and chart timers so that none of them ticks during
// or after the close.
bool TForm1::FormCloseQuery() {
    // The post-login objects exist only after the login.
    if (QuoteList)
        QuoteList->RefreshTimer->stop();
    if (GP1) {
        GP1->RequestTimer.stop();
        GP1->QuoteTimer.stop();
    }
    tm_server->stop();
    return true;
}

// After this the news lists are null. Code that fills them has to check Closing first.
void TForm1::FormClose() {
    for (size_t i = 0; i < NewsContents.size(); ++i) {
        NewsContents[i].reset();
        NewsLines[i].reset();
    }
}

void TForm1::ComeForward() {
    raise();
    activateWindow();
}

void TForm1::simgclose1Click() {
    RequestTerminate();
}

void TForm1::showEvent(QShowEvent* event) {
    AlignPanel::showEvent(event);
    // A window restored from the task bar gets only a spontaneous show: no second set-up.
    if (!event->spontaneous())
        Guarded([this] { FormShow(); });
}

// The event is accepted up front, so it closes unless FormCloseQuery refuses. m_closing latches
// once any close has been accepted and is never reset.
void TForm1::closeEvent(QCloseEvent* event) {
    event->accept();
    Guarded([this, event] {
        if (!FormCloseQuery()) {
            event->ignore();
            return;
        }
        FormClose();
    });
    m_closing = m_closing || event->isAccepted();
}

// newslistTimer checks this after each blocking request, so it stops once a close or a terminate
// request has happened.
bool TForm1::Closing() const {
    return m_closing || TerminateRequested();
}
