#pragma once

#include <QDateTime>
#include <QString>

// The texts of the login and the SMS registration: addresses, answers, checks.

// Each UTF-8 byte of `text`: letters, digits, "-", "." and "_" stay; a blank becomes "+" when
// `plusForSpace`, else "%20"; every other byte "%" and two upper-case hexadecimal digits.
QString UrlEncode(const QString& text, bool plusForSpace);

// Local time as "yymmddhhnnss", the time stamp of the account requests.
QString AccountTimeStamp(const QDateTime& time);

// Length of `text` in UTF-8 bytes.
int Utf8Length(const QString& text);

// What the account server said to a login, judged after trimming.
enum class LoginAnswer { NoAnswer, OtherLogin, NoData, Success };
LoginAnswer JudgeLoginAnswer(const QString& answer);

// "http://<server>/do_login?sdate=..&phone=..&pass=..&date=..": sdate, phone and password are
// encoded (blanks of sdate as "+", of phone and password as "%20").
QString LoginUrl(const QString& server, const QString& sdate, const QString& phone,
                 const QString& password, const QDateTime& time);
// "http://<server>/sendsms?phone=..&yzm=..".
QString SendSmsUrl(const QString& server, const QString& phone, const QString& code);
// "http://<server>/do_reg?phone=..&yzm=..&fengs=..&plexora=..".
QString RegisterUrl(const QString& server, const QString& phone, const QString& code,
                    const QString& branch, const QDateTime& time);

// The fixed texts of the login panel.
namespace LoginText {
inline const QString NoPhone = QStringLiteral("请输入手机号码");
inline const QString NoPassword = QStringLiteral("请输入密码");
inline const QString WrongCode = QStringLiteral("验证码不正确");
inline const QString NoServer = QStringLiteral("与服务器连接失败，请稍后再试");
inline const QString OtherLogin =
    QStringLiteral("本账号已在异地登陆使用中,若您刚退出请等待30秒后再尝试。 ");
inline const QString BadPassword = QStringLiteral("密码错误");
inline const QString BadPhoneLength = QStringLiteral("手机号位数不正确");
inline const QString NoSmsServer = QStringLiteral("与短信服务器连接失败，请稍后再试");
// Followed by the hotline and SmsSentTail.
inline const QString SmsSentHead =
    QStringLiteral("已向您的手机发送验证码，请您查收。若未收到验证码，请致电");
inline const QString SmsSentTail = QStringLiteral("获取。");
} // namespace LoginText

// The file the login sends the trimmed text of as sdate; never written.
inline const QString kNowDateFile = QStringLiteral("nowdate.txt");
// The file a debug-mode registration saves its address in (secrets masked).
inline const QString kRegFile = QStringLiteral("err/reg.txt");
// A phone number the verification code is sent to has this many UTF-8 bytes.
inline constexpr int kPhoneBytes = 11;
