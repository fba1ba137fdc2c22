#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class IMainWindow;
class IPrompter;
class MainEnabler;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class clsMavrenInfo;

// The record form, laid out as the specialist recommendation form. One instance per opening:
// a top-level window that deletes itself on close. Its controls carry the object names
// "txt_0".."txt_23", "Cmb_0".."Cmb_18", "Cek_PSJG_0".."Cek_PSJG_2", "CekYS_0", "CekYS_1",
// "Image1", "Label46", "Label47" and "Command1".."Command4". txt(15), txt(16), txt(17) and
// txt(23) are QPlainTextEdit, the other boxes QLineEdit.
class frmMavrenInfo : public QWidget
{
    Q_OBJECT
public:
    static constexpr int TextCount = 24;
    static constexpr int ComboCount = 19;

    // Loading the form disables the main window until the form is gone.
    explicit frmMavrenInfo(IMainWindow &main);
    ~frmMavrenInfo() override;

    QWidget *txt(int i) const { return m_txt.at(i); }
    QString text(int i) const;
    void setText(int i, const QString &text);
    QComboBox *Cmb(int k) const { return m_cmb.at(k); }
    QCheckBox *Cek_PSJG(int k) const { return m_psjg.at(k); }
    QCheckBox *CekYS(int k) const { return m_ys.at(k); }
    QLabel *Image1() const { return m_image; }
    QLabel *Label46() const { return m_label46; }
    QLabel *Label47() const { return m_label47; }
    QPushButton *Command1() const { return m_command1; }
    QPushButton *Command2() const { return m_command2; }
    QPushButton *Command3() const { return m_command3; }
    QPushButton *Command4() const { return m_command4; }

    IMainWindow &mainWindow() const { return m_main; }
    IPrompter &prompter() const;

    // The key of the stored record the form edits, as stored: a save with the ID box disabled
    // writes that row. Empty while the form holds no stored record.
    const QString &storedKey() const { return m_storedKey; }
    void setStoredKey(const QString &key) { m_storedKey = key; }
    // The ID number the form stands for: the typed one while the ID box is enabled, else the
    // stored key.
    QString recordId() const;

    // The picture file chosen in this form, empty until one is chosen.
    const QString &ImageName() const { return m_imageName; }
    bool hasPicture() const { return !m_picture.isNull(); }
    // Shows `picture` (a null image empties the box) and brings the hint labels in line.
    void showPicture(const QImage &picture);
    // Shows the stored photo of `id`; false (box emptied) when there is none or it cannot be read.
    bool showStoredPhoto(const QString &id);

    // The picture chooser of the photo box.
    void choosePicture();
    // The hint labels shown exactly while the box holds no picture.
    void syncPhotoLabels();

    // Leaving the ID box: the birth year and month that its number gives.
    void deriveBirthFromId();

    // The buttons.
    void saveClicked();
    void copyAddClicked();
    void FZTJ();
    void recommendationFormClicked();

    // Writes the record under `ID` from the controls; true when the row was written.
    bool SaveMavrenInfo(const QString &State, const QString &ID);
    bool NoApostropheInTexts() const;

    // The group cascade of a committee or field combo (10, 12 or 14).
    void groupCascade(int parent);

    // Runs the recommendation form of the ID number; while it is not set, "生成专家推荐表" stays
    // disabled.
    void setRecommendationForm(std::function<void(const QString &)> make);

protected:
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void layOut();
    void unload();

    IMainWindow &m_main;
    std::unique_ptr<MainEnabler> m_enabler;
    QList<QWidget *> m_txt;
    QList<QComboBox *> m_cmb;
    QList<QCheckBox *> m_psjg;
    QList<QCheckBox *> m_ys;
    QLabel *m_image = nullptr;
    QLabel *m_label46 = nullptr;
    QLabel *m_label47 = nullptr;
    QPushButton *m_command1 = nullptr;
    QPushButton *m_command2 = nullptr;
    QPushButton *m_command3 = nullptr;
    QPushButton *m_command4 = nullptr;
    QImage m_picture;
    QString m_imageName;
    QString m_storedKey;
    std::function<void(const QString &)> m_recommendationForm;
    QList<int> m_rowLines;                 // y of the block's rules, in pixels
    QList<int> m_rowEnds;                  // where each of those rules ends
    QList<QList<int>> m_cellLines;         // x of each row's cell borders
    QRect m_block;
    bool m_unloaded = false;
    bool m_centred = false;
};
