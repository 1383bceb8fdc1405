// The login and the SMS registration with the maker's account server.

#include "login.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>

#include "app/mainwindow.h"
#include "marketdata/debuglog.h"
#include "platform/delphi.h"
#include "platform/messagesink.h"

namespace {

// More of nowdate.txt than this is never a date.
constexpr qint64 kMaxNowDateBytes = 4096;
// The first request goes to the current server. The second and third each follow a server probe.
constexpr int kLoginTries = 3;

// Empty when nowdate.txt cannot be opened. At most kMaxNowDateBytes are read, so a longer file is
// cut before trimming.
QString NowDateText() {
    QFile file(kNowDateFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return TrimBlanks(QString::fromUtf8(file.read(kMaxNowDateBytes)));
}

// Pending events run here, so the progress bar repaints and a close can arrive, which Closing then
// reports.
void LetMessagesRun() {
    QCoreApplication::processEvents();
}

} // namespace

// Works byte by byte on the UTF-8 form. For example '/' (0x2F) becomes "%2F", "é" (C3 A9) becomes
// "%C3%A9", and "a b" becomes "a+b" or "a%20b".
QString UrlEncode(const QString& text, bool plusForSpace) {
    static const char kHex[] = "0123456789ABCDEF";
    QString out;
    for (const char c : text.toUtf8()) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
            (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_') {
            out += QLatin1Char(static_cast<char>(byte));
        } else if (byte == ' ') {
            out += plusForSpace ? QStringLiteral("+") : QStringLiteral("%20");
        } else {
            out += u'%';
            out += QLatin1Char(kHex[byte >> 4]);
            out += QLatin1Char(kHex[byte & 0x0F]);
        }
    }
    return out;
}

// Twelve digits: a two-digit year and a 24-hour clock.
QString AccountTimeStamp(const QDateTime& time) {
    return time.toString(QStringLiteral("yyMMddHHmmss"));
}

// Counts bytes, not characters, so each CJK character adds 3.
int Utf8Length(const QString& text) {
    return static_cast<int>(text.toUtf8().size());
}

// Any other non-empty text counts as success.
LoginAnswer JudgeLoginAnswer(const QString& answer) {
    const QString trimmed = TrimBlanks(answer);
    if (trimmed.isEmpty())
        return LoginAnswer::NoAnswer;
    if (trimmed == u"otherlogin")
        return LoginAnswer::OtherLogin;
    if (trimmed == u"nodata")
        return LoginAnswer::NoData;
    return LoginAnswer::Success;
}

QString LoginUrl(const QString& server, const QString& sdate, const QString& phone,
                 const QString& password, const QDateTime& time) {
    return u"http://" % server % u"/do_login?sdate=" % UrlEncode(sdate, true) % u"&phone=" %
           UrlEncode(phone, false) % u"&pass=" % UrlEncode(password, false) % u"&date=" %
           AccountTimeStamp(time);
}

QString SendSmsUrl(const QString& server, const QString& phone, const QString& code) {
    return u"http://" % server % u"/sendsms?phone=" % UrlEncode(phone, false) % u"&yzm=" %
           UrlEncode(code, false);
}

QString RegisterUrl(const QString& server, const QString& phone, const QString& code,
                    const QString& branch, const QDateTime& time) {
    return u"http://" % server % u"/do_reg?phone=" % UrlEncode(phone, false) % u"&yzm=" %
           UrlEncode(code, false) % u"&fengs=" % UrlEncode(branch, true) % u"&plexora=" %
           AccountTimeStamp(time);
}

namespace {

// Holds the code button and both fields still for the time it lives, and gives them back as
// they were.
class LoginPanelLock {
public:
    // Only the code button's earlier state is kept; the destructor always makes both fields
    // writable again.
    explicit LoginPanelLock(TForm1& form)
        : m_form(form), m_codeButton(form.Button3->isEnabled()) {
        form.Button3->setEnabled(false);
        form.le_userphone->setReadOnly(true);
        form.le_phoneyz->setReadOnly(true);
    }
    ~LoginPanelLock() {
        m_form.Button3->setEnabled(m_codeButton);
        m_form.le_userphone->setReadOnly(false);
        m_form.le_phoneyz->setReadOnly(false);
    }
    LoginPanelLock(const LoginPanelLock&) = delete;
    LoginPanelLock& operator=(const LoginPanelLock&) = delete;

private:
    TForm1& m_form;
    bool m_codeButton;
};

} // namespace

void TForm1::Button1Click() {
    const QString phone = TrimBlanks(le_userphone->text());
    const QString password = TrimBlanks(le_phoneyz->text());
    if (phone.isEmpty()) {
        Messages().ShowMessage(LoginText::NoPhone);
        le_userphone->setFocus();
        return;
    }
    if (password.isEmpty()) {
        Messages().ShowMessage(LoginText::NoPassword);
        le_phoneyz->setFocus();
        return;
    }
    // Re-enabled only on the failure paths below. After a success, or when the window is closing,
    // it stays disabled.
    Button1->setEnabled(false);
    // While the login waits for the server, the code request and the fields stay untouched,
    // so what is remembered is what logged in.
    const LoginPanelLock lock(*this);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(5);
    ProgressBar1->show();
    LetMessagesRun();
    LetMessagesRun();
    ProgressBar1->setValue(20);
    LetMessagesRun();
    // Once a code has been generated, the password must equal it. With no code, any password goes
    // to the server.
    if (!SmsCode.isEmpty() && password != SmsCode) {
        Messages().ShowMessage(LoginText::WrongCode);
        Button1->setEnabled(true);
        return;
    }
    // Each login starts again from the first configured server; the list must hold at least one
    // address.
    AccountServer = Site.AccountServers[0];
    ProgressBar1->setValue(40);
    LetMessagesRun();
    const QString sdate = NowDateText();

    QString answer;
    // Closing is checked before every request, so closing the window stops further tries. The loop
    // ends at the first non-empty answer.
    for (int attempt = 0; attempt < kLoginTries; ++attempt) {
        if (attempt > 0)
            ProbeServers();
        if (Closing())
            return;
        answer = TrimBlanks(HttpGetSync(
            LoginUrl(AccountServer, sdate, phone, password, QDateTime::currentDateTime())));
        if (!answer.isEmpty())
            break;
    }
    // Returns with the login button still disabled; the lock's destructor still gives back the
    // code button and the fields.
    if (Closing())
        return;
    if (answer.isEmpty()) {
        Messages().ShowMessage(LoginText::NoServer);
        Button1->setEnabled(true);
        return;
    }
    ProgressBar1->setValue(40);
    LetMessagesRun();
    // The answer is non-empty here, so NoAnswer never arrives. Success and any unrecognised text
    // both build the working screen.
    switch (JudgeLoginAnswer(answer)) {
    case LoginAnswer::OtherLogin:
        Messages().ShowMessage(LoginText::OtherLogin);
        Button1->setEnabled(true);
        return;
    case LoginAnswer::NoData:
        Messages().ShowMessage(LoginText::BadPassword);
        Button1->setEnabled(true);
        return;
    case LoginAnswer::NoAnswer:
    case LoginAnswer::Success:
        break;
    }
    BuildWorkingScreen();
}

void TForm1::Button3Click() {
    SmsCode.clear();
    Button3->setEnabled(false);
    le_userphone->setEnabled(false);
    // No login starts while the code is being sent.
    const bool loginOn = Button1->isEnabled();
    Button1->setEnabled(false);
    // Gives the login button its earlier state on every return, the successful one included.
    const struct GiveLoginBack {
        QPushButton* button;
        bool on;
        ~GiveLoginBack() { button->setEnabled(on); }
    } giveLoginBack{Button1, loginOn};
    LetMessagesRun();
    // A failed request gives the user the button and the phone field back, with no code in
    // force, so a wrong number can be corrected without a restart.
    const auto giveBack = [this] {
        SmsCode.clear();
        Button3->setEnabled(true);
        le_userphone->setEnabled(true);
    };
    const QString typed = le_userphone->text();
    // The text is measured untrimmed: eleven digits pass, while "138 0000 0000" is 13 bytes and is
    // refused.
    if (Utf8Length(typed) != kPhoneBytes) {
        Messages().ShowMessage(LoginText::BadPhoneLength);
        giveBack();
        return;
    }
    // Not zero-padded, so 42 is sent as "42".
    const int code = NewSmsCode ? NewSmsCode() : QRandomGenerator::system()->bounded(10000);
    SmsCode = QString::number(code);
    bool sent = false;
    // The probe may switch AccountServer before the code is sent. An exception from either call
    // counts as not sent.
    try {
        ProbeServers();
        sent = !HttpGetSync(SendSmsUrl(AccountServer, typed, SmsCode)).isEmpty();
    } catch (const std::exception&) {
        sent = false;
    }
    if (!sent) {
        Messages().ShowMessage(LoginText::NoSmsServer);
        giveBack();
        return;
    }
    le_phoneyz->setFocus();

    // Registration uses the trimmed phone, while the code went to the text as typed.
    const QString reg = RegisterUrl(AccountServer, TrimBlanks(typed), SmsCode, BranchName,
                                    QDateTime::currentDateTime());
    // Any failure while saving the debug copy is ignored.
    if (DebugMode) {
        try {
            QDir().mkpath(QStringLiteral("err"));
            StringList line;
            line.Add(MaskSecrets(reg));
            line.SaveToFile(kRegFile);
        } catch (const std::exception&) {
        }
    }
    // The registration answer is not read, and the message below is shown whatever it was.
    HttpGetSync(reg);
    Messages().ShowMessage(LoginText::SmsSentHead % Site.Hotline % LoginText::SmsSentTail);
    le_phoneyz->setFocus();
}
