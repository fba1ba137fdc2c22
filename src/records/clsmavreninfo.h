#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <optional>

class IMainWindow;
class IPrompter;
class QComboBox;
class frmMavrenInfo;

// Opens one record form: fills its code combos, loads it for its mode and shows it. Each
// command makes a new opener, which makes a new form; the opener may go once the form is shown.
class clsMavrenInfo
{
public:
    explicit clsMavrenInfo(IMainWindow &main);
    // A form that was prepared but never shown goes with its opener.
    ~clsMavrenInfo();
    clsMavrenInfo(const clsMavrenInfo &) = delete;
    clsMavrenInfo &operator=(const clsMavrenInfo &) = delete;

    // Creates the form (the main window is disabled from here on) and fills every code combo
    // but the three group combos, each with no selection.
    void GetComboContent();
    // Empties `Cmb` and fills it with `Content` in order, leaving it without a selection.
    static void ComboFormat(QComboBox *Cmb, const QStringList &Content);
    // Loads the form for "ADD", "EDIT" or "COPYADD" and shows it. False, with the form dropped and
    // the user told, when the stored record of `ID` cannot be read.
    bool ShowFrmMavren(const QString &State, const QString &ID);
    // Selects the entry of stored code `I`; a code without an entry keeps the selection as it
    // was and, for the tables that have one, shows the mismatch message.
    void ComobShow(QComboBox *Cmb, int I);

    frmMavrenInfo *form() const { return m_form; }

    // The number ("1" to "19") of the code table being applied while a record loads.
    QString ComboNumber;

    // Where stored code `I` puts a combo of `entryCount` entries. Only group combos reduce a code
    // above 100 to its group number (100 × parent + n becomes n).
    struct CodeChoice
    {
        int index = -1;        // the entry to select, -1 for none
        bool mismatch = false; // no such entry: keep the selection and tell
    };
    static CodeChoice codeChoice(qint64 I, int entryCount, bool groupCombo);
    // The mismatch message of table `comboNumber` for the record named `name`; empty for the
    // tables that stay silent.
    static QString mismatchMessage(const QString &comboNumber, const QString &name);
    // The meanings of the groups of parent code `parentCode` under combo 10, 12 or 14, in code order.
    static QStringList groupMeanings(int parentCombo, int parentCode);

    // What a save writes, taken from the form's controls.
    struct RecordContent
    {
        QStringList texts; // txt(0)..txt(23)
        QList<int> codes;  // Cmb(0)..Cmb(18): the selected entry + 1, 0 for none
        QList<int> marks;  // Cek_PSJG(0..2), CekYS(0..1): 1 checked, else 0
    };
    // Writes the record under `ID` in one transaction, then copies the chosen picture into the
    // photo folder. `idTyped` is true while the ID box holds a number typed in this form (it asks
    // before overwriting a stored record). True when the row was written.
    static bool SaveMavrenInfo(IPrompter &prompter, const RecordContent &content, const QString &State,
                               const QString &ID, bool idTyped, const QString &imageName);

    // A database failure, told with the database's own text.
    static void reportDatabaseError(IPrompter &prompter, const QString &error);

    static inline const QString FailureMessage = QStringLiteral("对不起，保存的数据中有非法字符，系统拒绝保存！");

private:
    IMainWindow &m_main;
    QPointer<frmMavrenInfo> m_form;
    QString m_recordName;
    bool m_shown = false;
};
