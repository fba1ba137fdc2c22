#pragma once

#include <QString>

class Form3;
class IMainWindow;

// The main window's "代码维护" (DMWH): asks for the password and shows the code maintenance
// window. Answers that window, or nullptr when nothing opened.
Form3 *openCodeMaintenance(IMainWindow &main);

inline const QString PasswordTitle = QStringLiteral("输入密码提示");
inline const QString PasswordPrompt = QString(90, QLatin1Char(' ')) + QStringLiteral("请输入密码：");
inline const QString WrongPasswordMessage = QStringLiteral("不是合法密码，不能运行代码维护！");
inline const QString PasswordUnavailableMessage =
    QStringLiteral("代码维护的密码设置不可用：%1。\n不能运行代码维护！请用“mavren --set-code-password”重新设置密码。");
