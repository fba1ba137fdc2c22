// The secondary windows as the window system sees them: owned by the window they open over, the
// boxes owned by the window the user works in, and Enter pressing a focused button.
#include "support/fixture.h"
#include "support/scriptedprompter.h"

#include "codes/codecommands.h"
#include "core/appstate.h"
#include "core/listcontrol.h"
#include "core/codemeanings.h"
#include "core/mdlmain.h"
#include "core/prompter.h"
#include "core/singlelineedit.h"
#include "core/windowplacement.h"
#include "mainwindow/frmain.h"
#include "panels/frmzjgroup.h"
#include "panels/panelcommands.h"

#include <QAction>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QApplication>
#include <QCompleter>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

namespace {

// The one shown top-level window with that object name.
QWidget *shownWindow(const QString &name)
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->objectName() == name && top->isVisible())
            return top;
    return nullptr;
}

QWidget *topLevel(const QString &name)
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->objectName() == name)
            return top;
    return nullptr;
}

void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Enter on `button`, which has the focus in its window.
void pressEnter(QAbstractButton *button, Qt::Key key = Qt::Key_Return)
{
    button->setFocus();
    QCOMPARE(button->window()->focusWidget(), button);
    QTest::keyClick(button, key);
}

// The main window over a fixture; the secondary windows go before it does.
struct Session
{
    ScriptedPrompter prompter;
    frmain main{prompter};

    Session() { main.show(); }
    ~Session()
    {
        panels::closePanelWindows();
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top != &main && top->objectName().startsWith(QLatin1String("frm")))
                top->close();
        flushDeletes();
    }
};

} // namespace

class tst_windowkit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void secondaryWindowsAreOwnedByTheMainWindow_data();
    void secondaryWindowsAreOwnedByTheMainWindow();
    void windowModalOverASecondary();
    void enterOnTheToolbarAndInAModelessSecondary();
    void enterInTheModalBin();
    void enterInABoxKeepsItsOwnMeaning();
    void aClickOnTheDisabledMainWindowActivatesTheSecondary();
    void aBoxShownAsAnotherClosesGoesOverTheSecondary();
    void inputPromptsBreakAtTheirBlanks_data();
    void inputPromptsBreakAtTheirBlanks();
    void fileDialogGivesTheTypedNameOrRefuses_data();
    void fileDialogGivesTheTypedNameOrRefuses();
    void fileDialogStartsWhereItsCommandLastChose();
    void eachCommandOwnsItsFileDialogFolder();
    void singleLineBoxKeepsFirstLine_data();
    void theMainListTakesTheKeysBack_data();
    void theMainListTakesTheKeysBack();
    void aRestoredWindowKeepsItsTitleBarOnTheScreen();
    void messagesBreakBetweenWords_data();
    void messagesBreakBetweenWords();
    void singleLineBoxKeepsFirstLine();

private:
    std::unique_ptr<Fixture> m_fixture;
};

void tst_windowkit::init()
{
    m_fixture = std::make_unique<Fixture>();
    QVERIFY2(m_fixture->isValid(), qPrintable(m_fixture->error()));
    QString error;
    QVERIFY2(CodeMeanings().load(m_fixture->db(), &error), qPrintable(error));
    QVERIFY(m_fixture->addSpecialist("A1", {{"MVN_NAME", "张伟"}}));
    state::ListFilter = {};
    state::DialogCancelCode = 0;
    Mdlmain::InitOperatorCaptions();
    Mdlmain::InitSqlOperators();
    Mdlmain::InitCompareOperators();
}

void tst_windowkit::cleanup()
{
    m_fixture.reset();
}

void tst_windowkit::secondaryWindowsAreOwnedByTheMainWindow_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("shown");
    QTest::newRow("column chooser") << "XDLM" << "frmChooseColumn" << true;
    QTest::newRow("query window") << "CX" << "frmSearch" << true;
    QTest::newRow("record form") << "ZJXXTJ" << "frmMavrenInfo" << true;
    QTest::newRow("recycle bin") << "HSZ" << "frmBackUp" << true;
    QTest::newRow("organization chooser") << "BJCX" << "frmSelectPSJG" << true;
    // Adding candidates leaves the panel editor loaded and hidden.
    QTest::newRow("panel editor, hidden") << "Command1" << "frmZJGroup" << false;
}

// Each secondary window is a dialog-type window whose transient parent is the main window's
// own, so that the window system keeps it above; it has no QObject parent, which would disable
// it with the main window.
void tst_windowkit::secondaryWindowsAreOwnedByTheMainWindow()
{
    QFETCH(QString, command);
    QFETCH(QString, window);
    QFETCH(bool, shown);
    Session session;
    frmain &main = session.main;
    QVERIFY(QTest::qWaitForWindowExposed(&main));

    if (auto *action = main.findChild<QAction *>(command))
        action->trigger();
    else
        main.findChild<QPushButton *>(command)->click();
    QWidget *secondary = topLevel(window);
    QVERIFY(secondary);
    QCOMPARE(secondary->isVisible(), shown);
    QCOMPARE(secondary->windowType(), Qt::Dialog);
    QVERIFY(!secondary->parentWidget());
    QVERIFY(secondary->windowHandle());
    QCOMPARE(secondary->windowHandle()->transientParent(), main.windowHandle());
    if (shown) {
        QVERIFY(!main.isEnabled());
        QVERIFY(secondary->isEnabled());
        secondary->close();
        flushDeletes();
        QVERIFY(main.isEnabled());
    }
}

// A window modal over a secondary window, owned by it, stays above it and blocks it (and the
// main window below it) until it closes.
void tst_windowkit::windowModalOverASecondary()
{
    QWidget main;
    main.show();
    QWidget secondary;
    placement::fixedTopLevel(&secondary, 4500, 3000, &main);
    auto *button = new QPushButton(QStringLiteral("按钮"), &secondary);
    button->setGeometry(10, 10, 80, 30);
    QSignalSpy clicks(button, &QPushButton::clicked);
    secondary.show();
    main.setEnabled(false);
    QVERIFY(QTest::qWaitForWindowExposed(&secondary));

    QPointer<QWidget> child = new QWidget;
    child->setAttribute(Qt::WA_DeleteOnClose);
    placement::fixedTopLevel(child, 3000, 1500, &secondary);
    child->setWindowModality(Qt::WindowModal);
    auto *ok = new QPushButton(QStringLiteral("确定"), child);
    connect(ok, &QPushButton::clicked, child, &QWidget::close);
    child->show();
    QVERIFY(QTest::qWaitForWindowExposed(child));
    QCOMPARE(child->windowHandle()->transientParent(), secondary.windowHandle());
    QCOMPARE(secondary.windowHandle()->transientParent(), main.windowHandle());
    QCOMPARE(QGuiApplication::modalWindow(), child->windowHandle());
    QVERIFY(secondary.isEnabled());

    QTest::mouseClick(secondary.windowHandle(), Qt::LeftButton, {}, button->geometry().center());
    QCOMPARE(clicks.count(), 0);
    pressEnter(ok);
    QVERIFY(!child || !child->isVisible());
    QTest::mouseClick(secondary.windowHandle(), Qt::LeftButton, {}, button->geometry().center());
    QCOMPARE(clicks.count(), 1);
}

// A toolbar button that the user tabbed to opens its window on Enter, as on Space; in the
// column chooser Enter on a picture button moves the captions, Enter on "返回" closes it.
void tst_windowkit::enterOnTheToolbarAndInAModelessSecondary()
{
    Session session;
    frmain &main = session.main;
    pressEnter(main.findChild<QPushButton *>("Cmd_XDLM"));
    QPointer<QWidget> chooser = shownWindow("frmChooseColumn");
    QVERIFY(chooser);
    QVERIFY(!main.isEnabled());
    auto *shown = chooser->findChild<QListWidget *>("List2");
    QVERIFY(shown->count() > 3);
    pressEnter(chooser->findChild<QToolButton *>("CmdMoveAllLeft"), Qt::Key_Enter);
    QCOMPARE(shown->count(), 3);

    pressEnter(chooser->findChild<QPushButton *>("Command2"));
    flushDeletes();
    QVERIFY(!chooser);
    QVERIFY(main.isEnabled());
}

// The modal recycle bin: Enter on "返回" closes it and gives the main window back.
void tst_windowkit::enterInTheModalBin()
{
    Session session;
    frmain &main = session.main;
    main.findChild<QAction *>("HSZ")->trigger();
    QPointer<QWidget> bin = shownWindow("frmBackUp");
    QVERIFY(bin);
    QCOMPARE(bin->windowModality(), Qt::ApplicationModal);
    pressEnter(bin->findChild<QPushButton *>("Command2"));
    flushDeletes();
    QVERIFY(!bin);
    QVERIFY(main.isEnabled());
}

// Enter in a text box of the record form presses no button (no prompt, the form stays open);
// Enter on "取消" closes the form.
void tst_windowkit::enterInABoxKeepsItsOwnMeaning()
{
    Session session;
    session.prompter.strict();
    frmain &main = session.main;
    main.findChild<QPushButton *>("Cmd_NEW")->click();
    QPointer<QWidget> form = shownWindow("frmMavrenInfo");
    QVERIFY(form);
    auto *name = form->findChild<QLineEdit *>("txt_1");
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("ab"));
    QTest::keyClick(name, Qt::Key_Return);
    QTest::keyClick(name, Qt::Key_Enter);
    QVERIFY(form && form->isVisible());
    QCOMPARE(name->text(), QStringLiteral("ab"));
    QVERIFY(session.prompter.shown().isEmpty());

    pressEnter(form->findChild<QPushButton *>("Command4"));
    flushDeletes();
    QVERIFY(!form);
    QVERIFY(main.isEnabled());
}

// The main window disabled under a secondary window of its own, the secondary active.
struct Owned
{
    QWidget main;
    QWidget secondary;

    bool setUp()
    {
        placement::setUpApplication();
        main.show();
        placement::fixedTopLevel(&secondary, 4500, 3000, &main);
        secondary.show();
        main.setEnabled(false);
        secondary.activateWindow();
        return QTest::qWaitForWindowActive(&secondary);
    }
};

// The window system activating the disabled main window (a click on it) ends in the window the
// user works in being active again, so that the keys go on reaching it.
void tst_windowkit::aClickOnTheDisabledMainWindowActivatesTheSecondary()
{
    Owned windows;
    QVERIFY(windows.setUp());
    windows.main.activateWindow();
    QTest::qWait(50);
    QTRY_COMPARE(QApplication::activeWindow(), &windows.secondary);
}

// A box that comes up as the one before it closes, when no window is active yet, goes over the
// secondary window too, not over the disabled main window; the secondary is active again after.
void tst_windowkit::aBoxShownAsAnotherClosesGoesOverTheSecondary()
{
    Owned windows;
    QVERIFY(windows.setUp());
    WidgetPrompter prompter(&windows.main);
    QList<QWindow *> owners;
    const auto answer = [&owners] {
        QTimer::singleShot(0, [&owners] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            owners.append(box->windowHandle()->transientParent());
            box->accept();
        });
    };
    answer();
    prompter.inform(QStringLiteral("身份证号不是标准的18位格式，请修改后保存。"));
    answer();
    prompter.inform(QStringLiteral("专家姓名与身份证号不能为空！"));
    const QList<QWindow *> secondary{windows.secondary.windowHandle(), windows.secondary.windowHandle()};
    QCOMPARE(owners, secondary);
    QTRY_COMPARE(QApplication::activeWindow(), &windows.secondary);
}

void tst_windowkit::inputPromptsBreakAtTheirBlanks_data()
{
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("shown");
    QTest::newRow("change of ID number")
        << QStringLiteral("请按标准格式（18位）输入新的专家身份证号！") + QString(48, QLatin1Char(' '))
               + QStringLiteral("拟改变的专家身份证号是：110101194001010004")
        << QStringLiteral("请按标准格式（18位）输入新的专家身份证号！\n拟改变的专家身份证号是：110101194001010004");
    QTest::newRow("password") << PasswordPrompt << QStringLiteral("请输入密码：");
    QTest::newRow("short") << QStringLiteral("请输入：") << QStringLiteral("请输入：");
}

// The input box breaks its prompt where the original's fixed-width prompt does: a run of blanks
// ends a line, and blanks alone at the top go.
void tst_windowkit::inputPromptsBreakAtTheirBlanks()
{
    QFETCH(QString, prompt);
    QFETCH(QString, shown);
    QWidget main;
    main.show();
    WidgetPrompter prompter(&main);
    QString label;
    QTimer::singleShot(0, [&label] {
        auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        label = dialog->findChild<QLabel *>()->text();
        dialog->reject();
    });
    QCOMPARE(prompter.input(prompt, QStringLiteral("提示"), {}, false), std::nullopt);
    QCOMPARE(label, shown);
}

namespace {

// Closes every message box that comes up while it lives, keeping its text.
struct BoxCloser
{
    QStringList texts;
    QTimer timer;

    BoxCloser()
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                texts.append(box->text());
                box->close();
            }
        });
        timer.start();
    }
};

// What a test saw of the file dialog the prompter opened.
struct SeenDialog
{
    QString folder; // the folder it opened in
    QString name;   // the name in its name box as it opened
    bool open = false;
};

// Runs `act` on the file dialog the prompter opens next, once it is up. The dialog is cancelled
// if `act` leaves it open.
void onFileDialog(SeenDialog *seen, std::function<void(QFileDialog *)> act)
{
    QTimer::singleShot(0, [seen, act] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen->open = true;
        seen->folder = dialog->directory().absolutePath();
        if (const auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            seen->name = edit->text();
        act(dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
}

// Types `name` into the dialog's name box and presses Enter, as a user does.
void typeName(QFileDialog *dialog, const QString &name)
{
    auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    // The name box has the keys, as when a user types: without them the dialog rewrites it.
    dialog->activateWindow();
    if (!edit || !QTest::qWaitForWindowActive(dialog))
        return;
    edit->setFocus();
    edit->clear();
    for (const QChar c : name)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    // Enter would first close the list of completions.
    if (QCompleter *completer = edit->completer(); completer && completer->popup()->isVisible())
        completer->popup()->hide();
    QTest::keyClick(edit, Qt::Key_Return);
}

void touch(const QString &path)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly) && file.write("kept") == 4, qPrintable(path));
}

} // namespace

void tst_windowkit::fileDialogGivesTheTypedNameOrRefuses_data()
{
    QTest::addColumn<FileDialogSpec::Mode>("mode");
    QTest::addColumn<bool>("askBeforeReplace");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");
    using Mode = FileDialogSpec::Mode;
    const QString quoted = QStringLiteral("报告 \"终稿\".docx");
    QTest::newRow("document, quoted word") << Mode::Save << false << quoted << true;
    QTest::newRow("register, quoted word") << Mode::Save << true << quoted << true;
    QTest::newRow("quoted whole") << Mode::Save << false << QStringLiteral("\"终稿\"") << true;
    QTest::newRow("open a file named with quotes") << Mode::Open << false << quoted << true;
    QTest::newRow("wildcards") << Mode::Save << false << QStringLiteral("报告*?.docx") << false;
    QTest::newRow("brackets and blanks") << Mode::Save << false << QStringLiteral(" [终稿] 报告 .docx") << false;
    QTest::newRow("backslash") << Mode::Save << false << QStringLiteral("报告\\终稿.docx") << false;
    QTest::newRow("into a folder") << Mode::Save << false << QStringLiteral("sub/报告.docx") << false;
    QTest::newRow("open a plain name") << Mode::Open << false << QStringLiteral("终稿") << false;
}

// Qt's dialog reads a name holding '"' as a list of quoted names and would hand back `终稿`, a
// file beside the one typed. Whatever the user types comes back as that one name, or is refused
// with the dialog still open, where another name can be typed.
void tst_windowkit::fileDialogGivesTheTypedNameOrRefuses()
{
    QFETCH(FileDialogSpec::Mode, mode);
    QFETCH(bool, askBeforeReplace);
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    touch(dir.filePath(QStringLiteral("终稿")));
    touch(dir.filePath(QStringLiteral("报告 \"终稿\".docx")));
    const QString retyped = QStringLiteral("报告.docx");
    if (mode == FileDialogSpec::Mode::Open)
        touch(dir.filePath(retyped));
    QWidget main;
    main.show();
    WidgetPrompter prompter(&main);
    FileDialogSpec spec;
    spec.mode = mode;
    spec.askBeforeReplace = askBeforeReplace;
    spec.fileName = dir.path();
    const BoxCloser boxes;
    SeenDialog seen;
    bool openAfterRefusal = false;
    onFileDialog(&seen, [&](QFileDialog *dialog) {
        typeName(dialog, typed);
        if (refused && dialog->isVisible()) {
            openAfterRefusal = true;
            typeName(dialog, retyped);
        }
    });
    const auto chosen = prompter.fileName(spec);
    QVERIFY(seen.open);
    QCOMPARE(chosen, std::optional<QString>(dir.filePath(refused ? retyped : typed)));
    if (refused) {
        QVERIFY(openAfterRefusal);
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY2(boxes.texts.first().contains(QStringLiteral("引号")), qPrintable(boxes.texts.first()));
    } else {
        QCOMPARE(boxes.texts, QStringList());
    }
}

// Each command's dialog opens where that command last chose a file, else in the documents
// folder (the home folder when there is none), never in the working folder; a proposed bare
// name sits in that folder.
void tst_windowkit::fileDialogStartsWhereItsCommandLastChose()
{
    const bool testMode = QStandardPaths::isTestModeEnabled();
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir home;
    QTemporaryDir elsewhere;
    const QByteArray oldHome = qgetenv("HOME");
    const QString oldWorking = QDir::currentPath();
    qputenv("HOME", QFile::encodeName(home.path()));
    const auto restore = qScopeGuard([&] {
        QStandardPaths::setTestModeEnabled(testMode);
        qputenv("HOME", oldHome);
        QDir::setCurrent(oldWorking);
        FileDialogFolders::forgetAll();
    });
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral("started here")));
    QVERIFY(QDir::setCurrent(home.filePath(QStringLiteral("started here"))));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QVERIFY2(documents.startsWith(home.path()), qPrintable(documents));
    QVERIFY(QDir().mkpath(documents));
    FileDialogFolders::forgetAll();

    QWidget main;
    main.show();
    WidgetPrompter prompter(&main);
    const auto dialogOf = [](const QString &key, const QString &proposed = {}) {
        FileDialogSpec spec;
        spec.mode = FileDialogSpec::Mode::Save;
        spec.askBeforeReplace = false;
        spec.folderKey = key;
        spec.fileName = proposed;
        return spec;
    };
    const QString chosenElsewhere = QDir(elsewhere.path()).filePath(QStringLiteral("汇总.docx"));

    SeenDialog first;
    onFileDialog(&first, [&](QFileDialog *dialog) { typeName(dialog, chosenElsewhere); });
    QCOMPARE(prompter.fileName(dialogOf(QStringLiteral("TJZJHZB"))), std::optional<QString>(chosenElsewhere));
    QCOMPARE(first.folder, documents);

    SeenDialog again, other, cancelled;
    onFileDialog(&again, [](QFileDialog *) {});
    QCOMPARE(prompter.fileName(dialogOf(QStringLiteral("TJZJHZB"))), std::nullopt);
    QCOMPARE(again.folder, QDir(elsewhere.path()).absolutePath());
    onFileDialog(&other, [](QFileDialog *) {});
    QCOMPARE(prompter.fileName(dialogOf(QStringLiteral("ZJTJ"))), std::nullopt);
    QCOMPARE(other.folder, documents);
    // A cancelled dialog leaves its command's folder as it was.
    onFileDialog(&cancelled, [](QFileDialog *) {});
    QCOMPARE(prompter.fileName(dialogOf(QStringLiteral("TJZJHZB"))), std::nullopt);
    QCOMPARE(cancelled.folder, QDir(elsewhere.path()).absolutePath());

    SeenDialog proposed;
    onFileDialog(&proposed, [](QFileDialog *dialog) {
        QTest::keyClick(dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")), Qt::Key_Return);
    });
    QCOMPARE(prompter.fileName(dialogOf(QStringLiteral("ZJHZ"), QStringLiteral("评审.docx"))),
             std::optional<QString>(QDir(documents).filePath(QStringLiteral("评审.docx"))));
    QCOMPARE(proposed.folder, documents);
    QCOMPARE(proposed.name, QStringLiteral("评审.docx"));

    // A folder that is gone, and no documents folder: the home folder.
    QVERIFY(elsewhere.remove());
    QVERIFY(QDir(documents).removeRecursively());
    SeenDialog gone;
    onFileDialog(&gone, [](QFileDialog *) {});
    QCOMPARE(prompter.fileName(dialogOf(QStringLiteral("TJZJHZB"))), std::nullopt);
    QCOMPARE(gone.folder, QDir(home.path()).absolutePath());
}

// The dialogs of the commands, each cancelled: every one names its command, and no two commands
// share the folder a dialog opens in.
void tst_windowkit::eachCommandOwnsItsFileDialogFolder()
{
    Session session;
    frmain &main = session.main;
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    ScriptedPrompter &prompter = session.prompter;
    const auto run = [&](const char *action) {
        QAction *entry = main.findChild<QAction *>(QLatin1String(action));
        QVERIFY2(entry, action);
        entry->trigger();
    };
    for (const char *action : {"KBTJ", "ZJTJ", "TJZJHZB", "ZJZC", "DR"}) {
        prompter.answerFile(std::nullopt);
        run(action);
    }
    prompter.answer(Answer::Yes).answerFile(std::nullopt);
    run("DC");
    run("ZJXXTJ");
    QWidget *form = shownWindow(QStringLiteral("frmMavrenInfo"));
    QVERIFY(form);
    prompter.answerFile(std::nullopt);
    QTest::mouseDClick(form->findChild<QLabel *>(QStringLiteral("Image1")), Qt::LeftButton);
    QVERIFY(prompter.verifyDone());

    QStringList keys;
    for (const auto &shown : prompter.shown())
        if (shown.kind == ScriptedPrompter::Kind::File)
            keys.append(shown.file.folderKey);
    QCOMPARE(keys.size(), 7);
    QVERIFY2(!keys.contains(QString()), qPrintable(keys.join(QLatin1Char(' '))));
    QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
}

void tst_windowkit::singleLineBoxKeepsFirstLine_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("from"); // cursor, or the selection's start
    QTest::addColumn<int>("length"); // the selection's length
    QTest::addColumn<QString>("arriving");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("cursor");
    QTest::newRow("paste, Windows line ends") << "paste" << "" << 0 << 0 << "处长\r\n副处长\r\n" << "处长" << 2;
    QTest::newRow("paste into the middle") << "paste" << "副所长" << 1 << 0 << "处\n长\n" << "副处所长" << 2;
    QTest::newRow("paste over a selection") << "paste" << "aXXb" << 1 << 2 << "cd\r\nef" << "acdb" << 3;
    QTest::newRow("arriving like what it replaces") << "paste" << "aa" << 1 << 0 << "a\na" << "aaa" << 2;
    QTest::newRow("leading line ends dropped") << "paste" << "" << 0 << 0 << "\r\n\r\n主任\r\n" << "主任" << 2;
    QTest::newRow("only line ends") << "paste" << "ab" << 1 << 0 << "\r\n" << "ab" << 1;
    QTest::newRow("a lone CR") << "paste" << "" << 0 << 0 << QString("x\ry") << "x" << 1;
    QTest::newRow("paragraph separator") << "paste" << "" << 0 << 0 << QStringLiteral("甲\u2029乙") << "甲" << 1;
    QTest::newRow("a tab is no line end") << "paste" << "" << 0 << 0 << "a\tb" << "a\tb" << 3;
    QTest::newRow("drop") << "drop" << "ab" << 2 << 0 << "c\nd" << "abc" << 3;
    QTest::newRow("input method") << "commit" << "ab" << 1 << 0 << "中\n文" << "a中b" << 2;
    QTest::newRow("the program's setText") << "setText" << "old" << 0 << 0 << "新\r\n文" << "新" << 1;
}

// Whatever way text reaches a single-line box, the box holds no line break: what arrived keeps
// its first line and the rest of the box stays as it was.
void tst_windowkit::singleLineBoxKeepsFirstLine()
{
    QFETCH(QString, way);
    QFETCH(QString, before);
    QFETCH(int, from);
    QFETCH(int, length);
    QFETCH(QString, arriving);
    QFETCH(QString, after);
    QFETCH(int, cursor);
    QWidget window;
    auto *box = new SingleLineEdit(&window);
    window.show();
    box->setFocus();
    box->setText(before);
    box->setSelection(from, length);
    if (length == 0)
        box->setCursorPosition(from);
    QSignalSpy edited(box, &QLineEdit::textEdited);
    if (way == QLatin1String("paste")) {
        QApplication::clipboard()->setText(arriving);
        QTest::keySequence(box, QKeySequence::Paste);
    } else if (way == QLatin1String("drop")) {
        QMimeData data;
        data.setText(arriving);
        const QPoint end(box->width() - 2, box->height() / 2);
        QDragEnterEvent enter(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &enter);
        QDropEvent drop(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &drop);
    } else if (way == QLatin1String("commit")) {
        QInputMethodEvent commit;
        commit.setCommitString(arriving);
        QApplication::sendEvent(box, &commit);
    } else {
        box->setText(arriving);
    }
    QCOMPARE(box->text(), after);
    QCOMPARE(box->cursorPosition(), cursor);
    if (way != QLatin1String("setText"))
        QVERIFY(!edited.isEmpty());
    // Typing goes on where the arriving text ended.
    QTest::keyClicks(box, "z");
    QCOMPARE(box->text(), after.left(cursor) + "z" + after.mid(cursor));
}

void tst_windowkit::theMainListTakesTheKeysBack_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("closer"); // a button of the window, or empty for its close box
    QTest::newRow("query window, 取消") << "CX" << "frmSearch" << "Command3";
    QTest::newRow("query window, 确定") << "CX" << "frmSearch" << "Command2";
    QTest::newRow("query window, close box") << "CX" << "frmSearch" << "";
    QTest::newRow("record form, 取消") << "ZJXXXG" << "frmMavrenInfo" << "Command4";
    QTest::newRow("record form, close box") << "ZJXXTJ" << "frmMavrenInfo" << "";
    QTest::newRow("column chooser") << "XDLM" << "frmChooseColumn" << "";
    QTest::newRow("recycle bin") << "HSZ" << "frmBackUp" << "";
}

// When a secondary window closes, the main window is active again and its list has the keys:
// Down moves on from the row the list shows as current.
void tst_windowkit::theMainListTakesTheKeysBack()
{
    QFETCH(QString, command);
    QFETCH(QString, window);
    QFETCH(QString, closer);
    placement::setUpApplication();
    QVERIFY(m_fixture->addSpecialist("A2", {{"MVN_NAME", "李娜"}}));
    Session session;
    frmain &main = session.main;
    QVERIFY(QTest::qWaitForWindowActive(&main));
    ListControl &list = main.lsvMain();
    QCOMPARE(list.itemCount(), 2);
    main.findChild<QAction *>(command)->trigger();
    QPointer<QWidget> secondary = shownWindow(window);
    QVERIFY(secondary);
    QTRY_COMPARE(QApplication::activeWindow(), secondary.data());
    if (closer.isEmpty())
        secondary->close();
    else
        secondary->findChild<QPushButton *>(closer)->click();
    flushDeletes();
    QVERIFY(!secondary || !secondary->isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), &main);
    QTRY_COMPARE(QApplication::focusWidget(), &list);
    const int current = list.currentItem();
    QVERIFY(current >= 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(list.currentItem(), current + 1);
}

// A window restored from maximised to a geometry above the screen's top (what a window manager
// does with a window first given the whole screen) comes down to the top and fits the screen.
void tst_windowkit::aRestoredWindowKeepsItsTitleBarOnTheScreen()
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    window.setGeometry(area.left() + 10, area.top() - 30, 400, area.height() + 60);
    placement::keepTitleBarOnScreen(&window);
    window.showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.setGeometry(area.left() + 10, area.top() - 30, 400, area.height() + 60);
    window.setWindowState(Qt::WindowNoState);
    const int left = window.frameGeometry().left();
    QTRY_COMPARE(window.frameGeometry().top(), area.top());
    QVERIFY(window.frameGeometry().bottom() <= area.bottom());
    QCOMPARE(window.frameGeometry().left(), left);
    QCOMPARE(window.width(), 400);

    // A window that stays on the screen is left where the user put it.
    window.setGeometry(area.left() + 20, area.top() + 40, 300, 200);
    QWindowStateChangeEvent restored(Qt::WindowMaximized);
    QApplication::sendEvent(&window, &restored);
    QTest::qWait(20);
    QCOMPARE(window.geometry(), QRect(area.left() + 20, area.top() + 40, 300, 200));
}

void tst_windowkit::messagesBreakBetweenWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lines"); // at least
    QTest::newRow("running copy")
        << QStringLiteral("Lirestan的一个副本正在运行中，请从系统监视器中结束“mavren”进程后再运行本程序") << 1;
    QTest::newRow("lock file")
        << QStringLiteral("无法建立锁文件“/home/user/.local/run/mavren-1a2b3c.lock”（Permission denied），"
                          "不能确认本程序没有另一个副本在运行，请检查后再运行本程序。")
        << 2;
    QTest::newRow("own file")
        << QStringLiteral("“/home/user/mavren/DB/MVNDB.mdb”是本程序自己的文件，不能用来保存文档，请另选文件名。") << 1;
    // A phrase longer than the usual width, with nowhere to break, keeps a wider line of its own.
    QTest::newRow("long, one comma")
        << QStringLiteral("数据库文件只能读取不能写入，本程序所做的添加修改删除导入和代码维护都不能保存到数据库文件中"
                          "去请检查文件的权限后重新启动本程序")
        << 2;
    // A file name's dot is no place to break ("ZDY_Report1." over "docx").
    QTest::newRow("file name")
        << QStringLiteral("无法打开文件“/work/wt/uireview/build/program/Templete/ZDY_REPORT/ZDY_Report1.docx”："
                          "没有能打开它的程序。")
        << 2;
    QTest::newRow("short") << QStringLiteral("数据保存成功！") << 1;
    QTest::newRow("two paragraphs") << QStringLiteral("文件已损坏，无法读取。\nfile is not a database") << 2;
}

// A message box breaks its text only after punctuation or blanks, or before an opening quote or
// bracket, never inside a Chinese word ("本" over "程序"), and is wide enough for every line, so
// that Qt wraps it no further.
void tst_windowkit::messagesBreakBetweenWords()
{
    QFETCH(QString, text);
    QFETCH(int, lines);
    QWidget main;
    main.show();
    WidgetPrompter prompter(&main);
    QStringList shown;
    int room = 0, needed = 0;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        shown = label->text().split(QLatin1Char('\n'));
        room = label->width();
        for (const QString &line : shown)
            needed = qMax(needed, label->fontMetrics().horizontalAdvance(line));
        box->accept();
    });
    prompter.message(text, QStringLiteral("信息提示"), Icon::Information, Buttons::Ok);
    QVERIFY2(shown.size() >= lines, qPrintable(shown.join(" | ")));
    QCOMPARE(shown.join(QString()).remove(QLatin1Char(' ')),
             QString(text).remove(QLatin1Char('\n')).remove(QLatin1Char(' ')));
    const QString closing = QStringLiteral("，。；：！？、）》”’,.;:!?)");
    const QString opening = QStringLiteral("“‘（《(");
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i + 1 < shown.size(); ++i) {
        const bool paragraphEnd = paragraphs.contains(shown[i]);
        const auto latinWord = [](QChar c) { return c.unicode() < 0x80 && c.isLetterOrNumber(); };
        const bool insideLatinWord = shown[i].back().unicode() < 0x80 && latinWord(shown[i + 1].front());
        const bool between = paragraphEnd || (closing.contains(shown[i].back()) && !insideLatinWord)
            || opening.contains(shown[i + 1].front()) || text.contains(shown[i] + QLatin1Char(' '));
        QVERIFY2(between, qPrintable(shown[i] + " | " + shown[i + 1]));
    }
    QVERIFY2(needed <= room, qPrintable(QStringLiteral("%1 > %2").arg(needed).arg(room)));
}

QTEST_MAIN(tst_windowkit)
#include "tst_windowkit.moc"
