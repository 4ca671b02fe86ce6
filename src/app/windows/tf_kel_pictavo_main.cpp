/*
 * Builds the settings window at fixed pixel positions and ties each row of every settings table to
 * one of its controls, throwing at construction when a row has no control. unsetfunckeys copies
 * the stored settings into the controls and setfunckeys copies the controls back, then derives the
 * hot-key bindings from the three key groups. loadSettings runs both in turn after reading the ini
 * file, so the settings end up as the controls can show them. OK saves and registers the keys
 * again, Cancel puts the controls back, and closing the window only hides it until an exit is
 * requested. The printer button asks the print helper for the printers within a time limit before
 * it opens the print dialog.
 */
#include "windows/tf_kel_pictavo_main.h"

#include "error_report.h"
#include "ports/helper_printer.h"
#include "ports/printer_choice.h"
#include "tray/menu_actions.h"
#include "windows/radio_group.h"
#include "windows/screen_placement.h"
#include "windows/window_font.h"

#include "hotkeys/hotkey_table.h"
#include "settings/capture_settings.h"
#include "settings/settings_store.h"
#include "settings/settings_table.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>

#include <QPushButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QShowEvent>
#include <QStatusBar>
#include <QStatusTipEvent>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kel::app {

namespace {

// How long the printer set-up waits for the printing system before it reports that it cannot open.
constexpr std::chrono::seconds PrinterSetupLimit{10};

// One caption per hot-key choice, in table order, so a radio button's index is the index of its
// choice in that table.
QStringList captions(const std::array<HotKeyChoice, HotKeyChoiceCount>& table)
{
    QStringList items;
    for (const HotKeyChoice& choice : table)
        items << QString::fromUtf8(choice.caption.data(), static_cast<qsizetype>(choice.caption.size()));
    return items;
}

QCheckBox* checkBox(const QString& caption, const QRect& place, QWidget* parent)
{
    auto* box = new QCheckBox(caption, parent);
    box->setGeometry(place);
    return box;
}

// Not auto-default, so a button that has focus does not become the default button.
QPushButton* button(const QString& caption, const QRect& place, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setGeometry(place);
    b->setAutoDefault(false);
    return b;
}

// Item 0 stays selected until the stored settings are loaded.
RadioGroup* radioGroup(const QString& caption, const QStringList& items, const QRect& place, QWidget* parent)
{
    auto* group = new RadioGroup(caption, items, parent);
    group->setGeometry(place);
    group->setItemIndex(0);
    return group;
}

QLabel* label(const QString& text, QPoint at, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->move(at);
    l->adjustSize();
    return l;
}

// Sets the object name and hands the widget back, so a control is made, placed and named in one
// expression.
template <typename T>
T* named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

// A top-level window whose frame shows only the title and the close button.
TF_KelPictavoMain::TF_KelPictavoMain(CaptureSettings& settings, HotKeyBindings& bindings, KeyGrabber& grabber,
                                     std::string IniFolder, std::string SaveFolder, const MenuActions& actions,
                                     PrinterChoice& printer, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      settings_(settings),
      bindings_(bindings),
      grabber_(grabber),
      IniFolder_(std::move(IniFolder)),
      SaveFolder_(std::move(SaveFolder)),
      printer_(printer)
{
    setObjectName(QStringLiteral("F_KelPictavoMain"));
    setAttribute(Qt::WA_StyledBackground);
    setWindowTitle(QStringLiteral("Kel Pictavo2.3"));
    // Fixed size; showNotice is the only place that makes the window taller, when the notice needs
    // more lines.
    setFixedSize(ClientWidth, ClientHeight);
    setFont(windowFont(12));

    Bevel1 = named(new QFrame(this), "Bevel1");
    Bevel1->setFrameShape(QFrame::StyledPanel);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(8, 8, 457, 349);

    // The captions' "&" marks the letter that works as the group's keyboard mnemonic.
    RG_all = named(radioGroup(QStringLiteral("デスクトップ画面全体印刷キー(&A)"), captions(DesktopHotKeyChoices),
                              {24, 30, 217, 115}, this),
                   "RG_all");
    RG_W = named(radioGroup(QStringLiteral("アクティブウィンドウ印刷キー(&W)"), captions(WindowHotKeyChoices),
                            {247, 31, 210, 115}, this),
                 "RG_W");
    // The region key's group stands beside the two, in a bevel of its own, sized like them.
    Bevel2 = named(new QFrame(this), "Bevel2");
    Bevel2->setFrameShape(QFrame::StyledPanel);
    Bevel2->setFrameShadow(QFrame::Sunken);
    Bevel2->setGeometry(471, 8, 226, 349);
    RG_R = named(
        radioGroup(QStringLiteral("選択範囲印刷キー(&E)"), captions(RegionHotKeyChoices), {479, 31, 210, 115}, this),
        "RG_R");
    C_reverse = named(checkBox(QStringLiteral("色を反転(&R)"), {24, 152, 225, 17}, this), "C_reverse");
    C_reverse->setStatusTip(QStringLiteral("印刷時の色を反転します"));
    C_clip = named(checkBox(QStringLiteral("クリップボードに入れない(&C)"), {24, 175, 225, 17}, this), "C_clip");
    C_Half = named(checkBox(QStringLiteral("半分のサイズで印刷(&H)"), {24, 198, 225, 17}, this), "C_Half");
    RG_PintFile = named(radioGroup(QStringLiteral("印刷かファイル保存か(&K)"),
                                   {QStringLiteral("印刷する。"), QStringLiteral("ファイルに保存する。")},
                                   {23, 221, 218, 76}, this),
                        "RG_PintFile");
    RG_FileKind = named(radioGroup(QStringLiteral("ファイルの種類(&K)"),
                                   {QStringLiteral(".jpg"), QStringLiteral(".bmp"), QStringLiteral(".pdf")},
                                   {247, 221, 210, 76}, this),
                        "RG_FileKind");
    Label1 = named(label(QStringLiteral("ファイルの保存先："), {24, 311}, this), "Label1");
    B_OpenFolder = named(button(QStringLiteral("保存先フォルダを開く"), {125, 303, 149, 26}, this), "B_OpenFolder");
    B_Preview = named(button(QStringLiteral("画像ﾋﾞｭｱｰで保存先を見る"), {280, 303, 177, 26}, this), "B_Preview");
    L_SaveFilePath = named(label(QString(), {40, 331}, this), "L_SaveFilePath");
    B_Ok = named(button(QStringLiteral("OK"), {8, 363, 75, 48}, this), "B_Ok");
    B_Cancel = named(button(QStringLiteral("Cancel"), {89, 363, 75, 48}, this), "B_Cancel");
    B_SetupPrinter = named(button(QStringLiteral("プリンタ設定"), {384, 363, 81, 48}, this), "B_SetupPrinter");
    StatusBar1 = named(new QStatusBar(this), "StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setGeometry(0, ClientHeight - 19, ClientWidth, 19);
    L_Notice = named(new QLabel(StatusBar1), "L_Notice");
    L_Notice->setWordWrap(true);
    StatusBar1->addWidget(L_Notice, 1);
    L_Notice->hide();

    // Each row of the settings table to its control; loading, OK and Cancel go through the table.
    const std::pair<std::string_view, QWidget*> controls[] = {
        {"sall", RG_all},          {"sw", RG_W},      {"sreverse", C_reverse},
        {"sclip", C_clip},         {"shalf", C_Half}, {"printfile", RG_PintFile},
        {"filekind", RG_FileKind}, {"sregion", RG_R},
    };
    // Every key of every settings table must have a control here, so a setting added to the tables
    // without a control fails when the window is built, not later when it is loaded or saved.
    for (const std::span<const SettingDecl> table : AllSettingsTables) {
        for (const SettingDecl& decl : table) {
            const auto* control = std::ranges::find(controls, decl.key, &std::pair<std::string_view, QWidget*>::first);
            if (control == std::end(controls))
                throw std::logic_error("the settings window has no control for " + std::string(decl.key));
            settingControls_.emplace_back(&decl, control->second);
        }
    }

    // OK, Cancel and Escape lead to the same handlers; Escape presses Cancel, so it also restores
    // the controls.
    connect(B_Ok, &QPushButton::clicked, this, &TF_KelPictavoMain::B_OkClick);
    connect(B_Cancel, &QPushButton::clicked, this, &TF_KelPictavoMain::B_CancelClick);
    connect(B_SetupPrinter, &QPushButton::clicked, this, &TF_KelPictavoMain::B_SetupPrinterClick);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, B_Cancel, &QPushButton::click);

    // The buttons run the tray menu's commands and are enabled exactly when those are.
    connect(B_OpenFolder, &QPushButton::clicked, actions.MN_Open, &QAction::trigger);
    connect(B_Preview, &QPushButton::clicked, actions.MN_Preview, &QAction::trigger);
    // enabledChanged reports only later changes, so the button first takes the action's current
    // state.
    B_Preview->setEnabled(actions.MN_Preview->isEnabled());
    connect(actions.MN_Preview, &QAction::enabledChanged, B_Preview, &QPushButton::setEnabled);
}

// Settings to controls; a radio group clamps the stored value (below 0 selects nothing, past the
// end selects the last item) and a check box is ticked for any value other than 0.
void TF_KelPictavoMain::unsetfunckeys()
{
    for (const auto& [decl, control] : settingControls_) {
        const int value = settingValue(settings_, *decl);
        if (auto* group = qobject_cast<RadioGroup*>(control))
            group->setItemIndex(value);
        else
            static_cast<QCheckBox*>(control)->setChecked(value != 0);
    }
    // The label is resized to the new path so that all of its text is shown.
    L_SaveFilePath->setText(QString::fromStdString(SaveFolder_));
    L_SaveFilePath->adjustSize();
}

// Controls to settings: a radio group stores its index, −1 when nothing is chosen, and a check box
// stores 1 or 0. sall and sw are set after the loop, so n and n2 take the place of whatever the
// loop stored for them.
void TF_KelPictavoMain::setfunckeys(int n, int n2)
{
    for (const auto& [decl, control] : settingControls_) {
        if (const auto* group = qobject_cast<const RadioGroup*>(control))
            setSettingValue(settings_, *decl, group->itemIndex());
        else
            setSettingValue(settings_, *decl, static_cast<const QCheckBox*>(control)->isChecked() ? 1 : 0);
    }
    settings_.sall = n;
    settings_.sw = n2;
    // The bindings are worked out from the two given indexes and the region group's current index.
    lookupHotKeys(bindings_, n, n2, RG_R->itemIndex());
}

// Finds the row by the declaration's address, so only a declaration taken from the tables
// themselves is found; any other gives null.
QWidget* TF_KelPictavoMain::controlOf(const SettingDecl& decl) const
{
    const auto row = std::ranges::find(settingControls_, &decl, &std::pair<const SettingDecl*, QWidget*>::first);
    return row == settingControls_.end() ? nullptr : row->second;
}

// The round trip through the controls stores back what the controls can show: a stored sall of 7
// in a group of three items selects item 2, and setfunckeys then stores 2.
void TF_KelPictavoMain::loadSettings()
{
    loadini(settings_, IniFolder_);
    unsetfunckeys();
    setfunckeys(RG_all->itemIndex(), RG_W->itemIndex());
}

void TF_KelPictavoMain::B_OkClick()
{
    // No event is processed from here to the end: no hot key meets half-changed bindings.
    setfunckeys(RG_all->itemIndex(), RG_W->itemIndex());
    // The settings are written before the keys are registered again, and the old registrations are
    // dropped before the new ones are made.
    saveini(settings_, IniFolder_);
    unsetRegister(grabber_);
    setRegister(grabber_, bindings_);
    hide();
    emit settingsApplied();
}

// Drops the edits by loading the controls again from the settings, which were last changed by OK
// or by loading.
void TF_KelPictavoMain::B_CancelClick()
{
    unsetfunckeys();
    hide();
}

void TF_KelPictavoMain::B_SetupPrinterClick()
{
    // The dialog asks the printing system for its printers on this thread, where a scheduler that
    // stalls would freeze the program: the print helper asks first, within a bounded time, while
    // the program goes on, and the dialog opens once the printing system has answered.
    B_SetupPrinter->setEnabled(false);
    // The button stays disabled and the cursor busy while the helper is asked; the guard undoes
    // both on every way out, the early returns included.
    setCursor(Qt::BusyCursor);
    const QScopeGuard ready([this] {
        unsetCursor();
        B_SetupPrinter->setEnabled(true);
    });
    try {
        // The printer count is not used: the call only makes sure that the printing system answers
        // within PrinterSetupLimit. A failure is reported and the dialog does not open.
        HelperPrinter(printer_, HelperPrinter::helperBesideProgram(), PrinterSetupLimit).countPrinters();
    } catch (const std::exception& failure) {
        showErrorReport(std::runtime_error(std::string("The printer set-up cannot open. ") + failure.what()));
        return;
    }
    if (!isVisible())
        return; // the window was closed meanwhile
    // The choice stays with the program's printer for this run; nothing is printed here.
    QPrintDialog dialog(&printer_.printer(), this);
    // Printing to a file and choosing a page range are not offered.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.exec();
}

// Only the text after the first "|" is shown: "Open|Opens the folder" shows "Opens the folder",
// and a hint without "|" is shown whole.
void TF_KelPictavoMain::myhint(const QString& hint)
{
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    StatusBar1->showMessage(bar < 0 ? hint : hint.mid(bar + 1));
}

// An empty text hides the notice and gives the bar its standard 19 pixels again.
void TF_KelPictavoMain::showNotice(const QString& text)
{
    L_Notice->setText(text);
    L_Notice->setVisible(!text.isEmpty());
    // The bar's own margins take some of the window's width: the lines are counted for a
    // narrower label than the label gets, so that every one of them fits.
    constexpr int barMargins = 32;
    const QMargins margins = StatusBar1->contentsMargins();
    const int lines =
        text.isEmpty() ? 0 : L_Notice->heightForWidth(ClientWidth - barMargins) + margins.top() + margins.bottom();
    // A label of 34 pixels with no bar margins gives a bar of 42, so the window becomes 23 pixels
    // taller than ClientHeight.
    const int bar = std::max(19, lines + 8); // and the layout's own spacing above and below
    setFixedSize(ClientWidth, ClientHeight - 19 + bar);
    StatusBar1->setGeometry(0, ClientHeight - 19, ClientWidth, bar);
}

// Status tips that the child controls send up reach the window here and go through myhint;
// returning true stops them from being passed on.
bool TF_KelPictavoMain::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip) {
        myhint(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QWidget::event(event);
}

void TF_KelPictavoMain::showEvent(QShowEvent* event)
{
    // Sent before the window is mapped, so it appears in its place; a restore from the task bar
    // (spontaneous) leaves it where the user put it.
    if (!event->spontaneous())
        centreOnScreenUnderPointer(*this);
    QWidget::showEvent(event);
}

// The close button only hides the window; the close is accepted only once ExitRequested_ is set,
// and ignoring it keeps the widget in place.
void TF_KelPictavoMain::closeEvent(QCloseEvent* event)
{
    if (ExitRequested_) {
        event->accept();
        return;
    }
    hide();
    event->ignore();
}

} // namespace kel::app
