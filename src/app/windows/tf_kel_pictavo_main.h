#pragma once
// F_KelPictavoMain: the settings window, hidden until the tray menu opens it.

#include <QWidget>

#include <string>
#include <utility>
#include <vector>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QStatusBar;

namespace kel {
struct CaptureSettings;
struct SettingDecl;
struct HotKeyBindings;
class KeyGrabber;
} // namespace kel

namespace kel::app {

class MenuActions;
class PrinterChoice;
class RadioGroup;

class TF_KelPictavoMain final : public QWidget {
    Q_OBJECT
public:
    static constexpr int ClientWidth = 705;
    static constexpr int ClientHeight = 446;

    // The window edits `settings` and puts them in force as `bindings` registered with `grabber`;
    // B_OpenFolder and B_Preview run the shared menu commands; B_SetupPrinter changes `printer`
    // for the run.
    TF_KelPictavoMain(CaptureSettings& settings, HotKeyBindings& bindings, KeyGrabber& grabber, std::string IniFolder,
                      std::string SaveFolder, const MenuActions& actions, PrinterChoice& printer,
                      QWidget* parent = nullptr);

    // Settings to controls.
    void unsetfunckeys();
    // Controls to settings and the hot keys they choose; `n` and `n2` are the selected items of
    // RG_all and RG_W.
    void setfunckeys(int n, int n2);
    // Loads the settings file and runs them through the controls, as at start-up.
    void loadSettings();

    void B_OkClick();
    void B_CancelClick();
    void B_SetupPrinterClick();

    // The long part of a hint (after '|', or all of it) into the status bar.
    void myhint(const QString& hint);
    // A standing notice in the status bar, all of it: the bar and the window grow by the lines
    // it needs. Hints show over it while they last. Empty: none.
    void showNotice(const QString& text);

    // The control that shows a row of the settings table (a RadioGroup or a QCheckBox).
    QWidget* controlOf(const SettingDecl& decl) const;

    // Set once the program is really ending; until then the close box only hides the window.
    void setExitRequested() { ExitRequested_ = true; }
    bool exitRequested() const noexcept { return ExitRequested_; }

    // The controls, by their form names.
    QFrame* Bevel1;
    RadioGroup* RG_all;
    RadioGroup* RG_W;
    QFrame* Bevel2;
    RadioGroup* RG_R;
    QCheckBox* C_reverse;
    QCheckBox* C_clip;
    QCheckBox* C_Half;
    RadioGroup* RG_PintFile;
    RadioGroup* RG_FileKind;
    QLabel* Label1;
    QPushButton* B_OpenFolder;
    QPushButton* B_Preview;
    QLabel* L_SaveFilePath;
    QPushButton* B_Ok;
    QPushButton* B_Cancel;
    QPushButton* B_SetupPrinter;
    QStatusBar* StatusBar1;
    QLabel* L_Notice; // the standing notice inside StatusBar1

signals:
    // OK has put the choices in force and registered the hot keys again.
    void settingsApplied();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Each opening centres the window on the screen under the pointer, where the tray menu was used.
    void showEvent(QShowEvent* event) override;

private:
    CaptureSettings& settings_;
    HotKeyBindings& bindings_;
    KeyGrabber& grabber_;
    std::string IniFolder_;
    std::string SaveFolder_;
    PrinterChoice& printer_;
    // Every row of the settings table with its control, in table order.
    std::vector<std::pair<const SettingDecl*, QWidget*>> settingControls_;
    bool ExitRequested_ = false;
};

} // namespace kel::app
