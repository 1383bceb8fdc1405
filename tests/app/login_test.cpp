/*
 * Tests the login window: first the pure helpers that encode URL values, judge a login answer and
 * build the account URLs, then the form itself, driven against a loopback peer. In the form tests
 * each peer rule serves a fixed or delayed answer for one path. `Type` fills the phone and
 * password fields and a button click runs the whole exchange. The expectations afterwards read the
 * messages shown, the paths the account servers received, and the state of the buttons and fields.
 * Clicks return only when the request sequence has ended, so timers started before a click look at
 * the form while it waits.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/boxsink.h"
#include "app/login.h"
#include "chart/gp.h"
#include "marketdata/debuglog.h"
#include "marketdata/gplist.h"
#include "boxanswerer.h"
#include "peerform.h"

namespace {

// Letters, digits, "-", "." and "_" are kept, while "~" and "*" are escaped. A space becomes "+"
// only when `plus` is set. Other characters become their UTF-8 bytes in upper-case hex, so 中 gives
// three escapes.
TEST(UrlEncode, KeepsUnreservedBytesAndEscapesTheRest) {
    const struct {
        const char16_t* text;
        bool plus;
        const char* encoded;
    } cases[] = {
        {u"Ab9-._", false, "Ab9-._"},
        {u"a b", true, "a+b"},
        {u"a b", false, "a%20b"},
        {u"&#+%=?", false, "%26%23%2B%25%3D%3F"},
        {u"中", true, "%E4%B8%AD"},
        {u"~*", false, "%7E%2A"},
        {u"", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoded);
        EXPECT_EQ(UrlEncode(QString::fromUtf16(c.text), c.plus), QLatin1String(c.encoded));
    }
}

// The answer is trimmed, then compared case-sensitively. Empty or blank means no answer, and
// exactly "otherlogin" or "nodata" is a refusal. Anything else, including "0", "nodata2" and
// "Otherlogin", counts as success.
TEST(LoginAnswers, OnlyTheTwoRefusalsAndNothingFailALogin) {
    const struct {
        const char* answer;
        LoginAnswer judged;
    } cases[] = {
        {"", LoginAnswer::NoAnswer},          {" \r\n", LoginAnswer::NoAnswer},
        {"otherlogin", LoginAnswer::OtherLogin}, {" nodata ", LoginAnswer::NoData},
        {"nodata\r\n", LoginAnswer::NoData},  {"1,welcome", LoginAnswer::Success},
        {"0", LoginAnswer::Success},          {"nodata2", LoginAnswer::Success},
        {"Otherlogin", LoginAnswer::Success},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        EXPECT_EQ(JudgeLoginAnswer(QString::fromLatin1(c.answer)), c.judged);
    }
}

TEST(LoginUrls, CarryTheKeysInOrderWithTheTimeStamp) {
    const QDateTime time(QDate(2026, 3, 4), QTime(5, 6, 7));
    // The stamp is the two-digit year, month, day, hour, minute and second: 2026-03-04 05:06:07
    // gives "260304050607".
    EXPECT_EQ(AccountTimeStamp(time), QStringLiteral("260304050607"));
    // The keys go in a fixed order, and the space in sdate is sent as "+". In the registration
    // URL, 北京 is encoded as six UTF-8 bytes, and `Utf8Length` counts bytes: 3 for 中 plus 1 gives
    // 4.
    EXPECT_EQ(LoginUrl(QStringLiteral("h:81"), QStringLiteral("2013 07"),
                       QStringLiteral("13800138000"), QStringLiteral("pw"), time),
              QStringLiteral("http://h:81/do_login?sdate=2013+07&phone=13800138000&pass=pw&"
                             "date=260304050607"));
    EXPECT_EQ(SendSmsUrl(QStringLiteral("h:81"), QStringLiteral("13800138000"),
                         QStringLiteral("42")),
              QStringLiteral("http://h:81/sendsms?phone=13800138000&yzm=42"));
    EXPECT_EQ(RegisterUrl(QStringLiteral("h:81"), QStringLiteral("13800138000"),
                          QStringLiteral("42"), QStringLiteral("北京"), time),
              QStringLiteral("http://h:81/do_reg?phone=13800138000&yzm=42&fengs=%E5%8C%97%E4%BA%AC"
                             "&plexora=260304050607"));
    EXPECT_EQ(Utf8Length(QStringLiteral("中1")), 4);
}

using LoginTest = PeerFormTest;

TEST_F(LoginTest, RefusalsShowTheirMessageAndGiveTheButtonBack) {
    const struct {
        const char* answer;
        QString message;
    } cases[] = {{"otherlogin", LoginText::OtherLogin}, {" nodata ", LoginText::BadPassword}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // Rules are cleared each round so the peer serves only this case's answer.
        m_peer.ClearRules();
        m_peer.AddRule(peer::Serve("/do_login", c.answer));
        Shown.Shown.clear();
        Type(QStringLiteral("13800138000"), QStringLiteral("secret"));
        Form().Button1Click();
        // A refusal shows exactly one message. The form stays usable: the button is enabled again,
        // the progress bar remains part of the form, no quote list is built and no auto-login file
        // is written.
        EXPECT_EQ(Shown.Shown, QList<QString>{c.message});
        EXPECT_TRUE(Form().Button1->isEnabled());
        EXPECT_TRUE(Form().ProgressBar1->isVisibleTo(&Form()));
        EXPECT_EQ(Form().QuoteList, nullptr);
        EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("autologin.txt"))));
    }
}

TEST_F(LoginTest, ThreeEmptyAnswersProbeBetweenThemAndFailOnce) {
    m_peer.AddRule(peer::Serve("/do_login", ""));
    Type(QStringLiteral("13800138000"), QStringLiteral("secret"));
    Form().Button1Click();
    // Each empty answer is followed by a probe of "/" before the next try, and the third empty
    // answer ends the login with a single NoServer message.
    const std::vector<std::string> order = {"/do_login", "/", "/do_login", "/", "/do_login"};
    EXPECT_EQ(AccountPaths(), order);
    EXPECT_EQ(Shown.Shown, QList<QString>{LoginText::NoServer});
    EXPECT_TRUE(Form().Button1->isEnabled());
}

TEST_F(LoginTest, FieldChecksAndTheCodeCheckSendNothing) {
    const struct {
        const char* phone;
        const char* password;
        const char* code;
        QString message;
    } cases[] = {
        {"  ", "pw", "", LoginText::NoPhone},
        {"13800138000", " ", "", LoginText::NoPassword},
        {"13800138000", "1234", "42", LoginText::WrongCode},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        Shown.Shown.clear();
        Form().SmsCode = QString::fromLatin1(c.code);
        Type(QString::fromLatin1(c.phone), QString::fromLatin1(c.password));
        Form().Button1Click();
        EXPECT_EQ(Shown.Shown, QList<QString>{c.message});
        EXPECT_TRUE(Form().Button1->isEnabled());
    }
    EXPECT_TRUE(AccountPaths().empty());
}

// The focus used to stay on 登陆 after the message, so the digits typed next were lost and
// Space logged in again.
TEST_F(LoginTest, AfterAFieldMessageWhatIsTypedLandsInTheEmptyField) {
    // For this test the messages go through `boxes`, so each message is a real modal box that the
    // answerer closes with Return or with OK.
    BoxMessageSink boxes;
    ScopedMessageSink sink(&boxes);
    const auto enter = [](QMessageBox& box) {
        QTest::keyClick(box.windowHandle(), Qt::Key_Return);
    };
    const auto ok = [](QMessageBox& box) {
        QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton);
    };
    const struct {
        const char* phone;
        const char* password;
        std::function<void(QMessageBox&)> close;
        QString message;
        bool phoneField; // where the typed text must land
    } cases[] = {
        {"", "", enter, LoginText::NoPhone, true},
        {"", "", ok, LoginText::NoPhone, true},
        {"", "secret", enter, LoginText::NoPhone, true},
        {"13800138000", "", enter, LoginText::NoPassword, false},
        {"13800138000", "", ok, LoginText::NoPassword, false},
    };
    TForm1& form = Form();
    form.activateWindow();
    // Key clicks go to the focus widget of the active window, so the form must be active before
    // typing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString() + " " + c.phone + "/" + c.password);
        Type(QString::fromLatin1(c.phone), QString::fromLatin1(c.password));
        BoxAnswerer answerer(c.close);
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        EXPECT_EQ(answerer.Seen.Text, c.message);
        // Typing begins only after the box has gone; otherwise the keys would reach the box
        // instead of the form.
        ASSERT_TRUE(WaitFor([&] { return QApplication::activeModalWidget() == nullptr; }));
        QLineEdit* empty = c.phoneField ? form.le_userphone : form.le_phoneyz;
        QLineEdit* other = c.phoneField ? form.le_phoneyz : form.le_userphone;
        BoxAnswerer again(enter); // a box the typing opens is one login too many
        // If focus stayed on the login button, Space would press it and open a second box, which
        // `again` would record. The expected text "139 " with the cursor at 4 shows every key
        // reached the empty field.
        for (const char key : {'1', '3', '9'})
            QTest::keyClick(form.windowHandle(), key);
        QTest::keyClick(form.windowHandle(), Qt::Key_Space);
        EXPECT_EQ(empty->text(), QStringLiteral("139 "));
        EXPECT_EQ(other->text(), QString::fromLatin1(c.phoneField ? c.password : c.phone));
        EXPECT_EQ(empty->cursorPosition(), 4);
        EXPECT_EQ(again.Seen.Text.toStdString(), "");
    }
    EXPECT_TRUE(AccountPaths().empty());
}

TEST_F(LoginTest, APasswordWithUrlSignsReachesTheServerWhole) {
    const QString password = QStringLiteral("a&b#c+d%e f");
    m_peer.AddRule(peer::Serve("/do_login", "nodata"));
    // The password's "&", "#", "+", "%" and space must decode on the server to the same string.
    // The phone is trimmed, sdate is the trimmed first line of nowdate.txt, and date is the
    // 12-character stamp.
    Type(QStringLiteral(" 13800138000 "), password);
    WriteFile(QStringLiteral("nowdate.txt"), " 2013 07 16 \r\n");
    Form().Button1Click();
    const auto requests = m_peer.Requests();
    const auto login = std::find_if(requests.begin(), requests.end(),
                                    [](const peer::PeerRequest& r) { return r.Path == "/do_login"; });
    ASSERT_NE(login, requests.end());
    EXPECT_EQ(login->Query("pass"), password.toStdString());
    EXPECT_EQ(login->Query("phone"), "13800138000");
    EXPECT_EQ(login->Query("sdate"), "2013 07 16");
    EXPECT_EQ(login->Query("date").size(), 12U);
}

TEST_F(LoginTest, ASuccessfulLoginBuildsTheWorkingScreenAndRemembersTheUser) {
    // No rule is added, so the peer's default answer counts as success. Phone and password are
    // saved trimmed, with CRLF line ends, readable only by the owner.
    Type(QStringLiteral(" 13800138000 "), QStringLiteral(" demo "));
    Form().Button1Click();
    EXPECT_TRUE(Shown.Shown.isEmpty()) << Shown.Shown.value(0).toStdString();
    EXPECT_EQ(Form().UserPhone, QStringLiteral("13800138000"));
    EXPECT_EQ(ReadFile(QStringLiteral("autologin.txt")), QByteArray("13800138000\r\ndemo\r\n"));
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther |
                                      QFile::WriteOther;
    EXPECT_FALSE(QFile::permissions(m_dir.filePath(QStringLiteral("autologin.txt"))) & others);
    EXPECT_EQ(Form().AccountServer, Form().Site.LoginServer);
    EXPECT_EQ(Form().InfoServer, Form().Site.InfoServer);
    ASSERT_NE(Form().QuoteList, nullptr);
    EXPECT_GT(Form().ProductList->ListBox->Count(), 8);
    EXPECT_TRUE(Form().tm_server->isActive());
    EXPECT_TRUE(StoreHost()->hqjsq.isActive());
    // The login controls are gone, so no second login can start.
    for (QWidget* w : std::initializer_list<QWidget*>{Form().le_userphone, Form().le_phoneyz,
                                                      Form().Button1, Form().Button3,
                                                      Form().ProgressBar1})
        EXPECT_FALSE(w->isVisibleTo(&Form()));
}

TEST_F(LoginTest, TheNextStartOffersTheRememberedLogin) {
    Type(QStringLiteral("13800138000"), QStringLiteral("p w"));
    Form().Button1Click();
    ASSERT_NE(Form().QuoteList, nullptr);
    // Destroying the form means the next `Form()` call builds a new one. That new form must fill
    // both fields from the remembered login, keeping the space inside "p w".
    m_form.reset();
    EXPECT_EQ(Form().le_userphone->text(), QStringLiteral("13800138000"));
    EXPECT_EQ(Form().le_phoneyz->text(), QStringLiteral("p w"));
}

TEST_F(LoginTest, EnterInThePasswordFieldLogsIn) {
    m_peer.AddRule(peer::Serve("/do_login", "otherlogin"));
    Type(QStringLiteral("13800138000"), QStringLiteral("pw"));
    // Emitting `returnPressed` directly runs the same login path as the button.
    emit Form().le_phoneyz->returnPressed();
    EXPECT_EQ(Shown.Shown, QList<QString>{LoginText::OtherLogin});
}

TEST_F(LoginTest, AnEmptyAnswerFromADeadServerMovesTheLoginToTheFirstLiveAddress) {
    const peer::DeadServer dead;
    const QString deadAddress = QString::fromStdString(dead.Address());
    // The login starts at the first built-in address, here dead; the third of the list lives.
    Form().Site.AccountServers[0] = deadAddress;
    Form().AccountServers->Clear();
    for (const QString& address : {deadAddress, deadAddress, PeerAddress(), deadAddress})
        Form().AccountServers->Add(address);
    m_peer.AddRule(peer::Serve("/do_login", "nodata"));
    Type(QStringLiteral("13800138000"), QStringLiteral("pw"));
    Form().Button1Click();
    EXPECT_EQ(Form().AccountServer, PeerAddress());
    // After the move, the server timer runs at 20000 ms. The peer sees one probe and one login,
    // and "nodata" gives BadPassword.
    EXPECT_EQ(Form().tm_server->interval(), 20000);
    const std::vector<std::string> order = {"/", "/do_login"};
    EXPECT_EQ(AccountPaths(), order);
    EXPECT_EQ(Shown.Shown, QList<QString>{LoginText::BadPassword});
}

TEST_F(LoginTest, ServersThatDropTheConnectionGetEachRequestOnce) {
    // Each dropped request used to be resent on a new connection: six /do_login and 36 probes
    // for one failed login, and a second /sendsms (a second text message) for one code request.
    const peer::DroppingServer dropping;
    const QString address = QString::fromStdString(dropping.Address());
    Form().Site.AccountServers[0] = address;
    Form().AccountServers->Clear();
    // The current server and the eight listed addresses all drop the connection. Each probe round
    // therefore opens 9 connections, two rounds give 18, and with the three tries that makes 21.
    for (int i = 0; i < 8; ++i)
        Form().AccountServers->Add(address);
    Type(QStringLiteral("13800138000"), QStringLiteral("pw"));
    Form().Button1Click();
    EXPECT_EQ(Shown.Shown, QList<QString>{LoginText::NoServer});
    EXPECT_EQ(dropping.CountRequests("/do_login"), 3);
    // Two probes between the three tries, each of the current server and the eight listed.
    EXPECT_EQ(static_cast<int>(dropping.Targets().size()) - 3, 18);
    EXPECT_EQ(dropping.Connections(), 21);

    Shown.Shown.clear();
    Form().Button3Click();
    EXPECT_EQ(Shown.Shown, QList<QString>{LoginText::NoSmsServer});
    EXPECT_EQ(dropping.CountRequests("/sendsms"), 1);
    EXPECT_EQ(dropping.CountRequests("/do_reg"), 0);
    // A code request adds one probe round of 9 and a single /sendsms, and never registers.
    EXPECT_EQ(dropping.Connections(), 21 + 9 + 1);
}

TEST_F(LoginTest, TheCodeButtonWaitsWhileALoginRuns) {
    // The code request used to run inside a waiting login, and the login inside a waiting code
    // request, sending the registration to the market server.
    m_peer.AddRule(peer::Delay("/do_login", 400, std::string("nodata")));
    Type(QStringLiteral("13800138000"), QStringLiteral("pw"));
    bool codeButtonDuringLogin = true;
    bool fieldsEditable = true;
    QTimer::singleShot(150, &Form(), [&] {
        codeButtonDuringLogin = Form().Button3->isEnabled();
        fieldsEditable = !Form().le_userphone->isReadOnly() || !Form().le_phoneyz->isReadOnly();
    });
    Form().Button1Click();
    EXPECT_FALSE(codeButtonDuringLogin);
    EXPECT_FALSE(fieldsEditable);
    // After the login ends, the code button and the password field are usable again. The code
    // request that follows must in turn keep the login button off while it waits.
    EXPECT_TRUE(Form().Button3->isEnabled());
    EXPECT_FALSE(Form().le_phoneyz->isReadOnly());

    m_peer.ClearRules();
    m_peer.AddRule(peer::Delay("/sendsms", 400, std::string("ok")));
    bool loginButtonDuringCode = true;
    QTimer::singleShot(150, &Form(), [&] { loginButtonDuringCode = Form().Button1->isEnabled(); });
    Form().Button3Click();
    EXPECT_FALSE(loginButtonDuringCode);
    EXPECT_TRUE(Form().Button1->isEnabled());
}

TEST_F(LoginTest, ClosingTheWindowEndsTheLoginWithoutAMessage) {
    m_peer.AddRule(peer::Delay("/do_login", 300, std::string()));
    Type(QStringLiteral("13800138000"), QStringLiteral("pw"));
    // The window closes while the first request waits for its answer.
    QTimer watch;
    // The timer polls every 5 ms and closes the form as soon as the first login request has
    // arrived. The click must then return with no message and no second try.
    QObject::connect(&watch, &QTimer::timeout, &Form(), [&] {
        if (m_peer.CountRequests("/do_login") >= 1) {
            watch.stop();
            Form().close();
        }
    });
    watch.start(5);
    Form().Button1Click();
    EXPECT_TRUE(Shown.Shown.isEmpty());
    EXPECT_EQ(m_peer.CountRequests("/do_login"), 1);
}

using SmsTest = PeerFormTest;

TEST_F(SmsTest, ACodeRequestAfterAnUnfinishedSetUpStaysOnTheCurrentServer) {
    // The probe used to read the missing address list and crash.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("vs.txt")));
    ASSERT_EQ(Form().AccountServers, nullptr);
    const peer::DeadServer dead;
    Form().AccountServer = QString::fromStdString(dead.Address());
    Type(QStringLiteral("13800138000"), QString());
    Form().Button3Click();
    EXPECT_EQ(Shown.Shown, QList<QString>{LoginText::NoSmsServer});
}


TEST_F(SmsTest, TheCodeIsSentThenRegisteredAndTheButtonStaysOff) {
    // debug.txt switches on the debug copy of the registration URL under err. `NewSmsCode` fixes
    // the code to 42, so it can be matched in the request.
    WriteFile(QStringLiteral("debug.txt"), "debug");
    Form().NewSmsCode = [] { return 42; };
    Type(QStringLiteral("13800138000"), QString());
    Form().Button3Click();
    EXPECT_EQ(Form().SmsCode, QStringLiteral("42"));
    const std::vector<std::string> order = {"/", "/sendsms", "/do_reg"};
    EXPECT_EQ(AccountPaths(), order);
    const auto requests = m_peer.Requests();
    const auto sms = std::find_if(requests.begin(), requests.end(),
                                  [](const peer::PeerRequest& r) { return r.Path == "/sendsms"; });
    ASSERT_NE(sms, requests.end());
    EXPECT_EQ(sms->Query("yzm"), "42");
    // The sent message is made of a head, the hotline and a tail. Afterwards the code button and
    // the phone field stay disabled.
    EXPECT_EQ(Shown.Shown, QList<QString>{LoginText::SmsSentHead + Form().Site.Hotline +
                                          LoginText::SmsSentTail});
    EXPECT_FALSE(Form().Button3->isEnabled());
    EXPECT_FALSE(Form().le_userphone->isEnabled());
    // The debug copy of the registration address hides the code.
    const QByteArray reg = ReadFile(QStringLiteral("err/reg.txt"));
    EXPECT_TRUE(reg.contains("yzm=***")) << reg.toStdString();
    EXPECT_FALSE(reg.contains("yzm=42"));
}

TEST_F(SmsTest, AFailedRequestGivesTheFieldsBackWithoutACode) {
    const struct {
        const char* phone;
        bool serverEmpty;
        QString message;
        std::vector<std::string> paths;
    } cases[] = {
        {" 13800138000 ", false, LoginText::BadPhoneLength, {}},
        {"1380013800中", false, LoginText::BadPhoneLength, {}},
        {"13800138000", true, LoginText::NoSmsServer, {"/", "/sendsms"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phone);
        m_peer.ClearRules();
        m_peer.ClearRequests();
        if (c.serverEmpty)
            m_peer.AddRule(peer::Serve("/sendsms", ""));
        Shown.Shown.clear();
        Type(QString::fromUtf8(c.phone), QString());
        Form().Button3Click();
        EXPECT_EQ(Shown.Shown, QList<QString>{c.message});
        EXPECT_EQ(AccountPaths(), c.paths);
        EXPECT_TRUE(Form().SmsCode.isEmpty());
        EXPECT_TRUE(Form().Button3->isEnabled());
        EXPECT_TRUE(Form().le_userphone->isEnabled());
    }
}

TEST_F(SmsTest, OnlyTheCodeLogsInAfterACodeRequest) {
    Form().NewSmsCode = [] { return 7; };
    Type(QStringLiteral("13800138000"), QString());
    Form().Button3Click();
    Shown.Shown.clear();
    // After the code 7 is sent, typing "7" as the password passes the local check. So exactly one
    // /do_login reaches the server, and "nodata" refuses it.
    Type(QStringLiteral("13800138000"), QStringLiteral("7"));
    m_peer.AddRule(peer::Serve("/do_login", "nodata"));
    Form().Button1Click();
    EXPECT_EQ(Shown.Shown, QList<QString>{LoginText::BadPassword});
    const auto requests = m_peer.Requests();
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                            [](const peer::PeerRequest& r) { return r.Path == "/do_login"; }),
              1);
}

} // namespace
