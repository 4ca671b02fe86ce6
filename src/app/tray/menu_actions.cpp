/*
 * Creates the four tray-menu actions as children of this object, so they are deleted with it. Each
 * action's object name equals its member name, the labels carry '&' mnemonics, and the exit action
 * gets the quit role.
 */
#include "tray/menu_actions.h"

#include <QAction>

namespace kel::app {

MenuActions::MenuActions(QObject* parent)
    : QObject(parent),
      MN_Set(new QAction(QStringLiteral("設定(&S)"), this)),
      MN_Open(new QAction(QStringLiteral("保存先ﾌｫﾙﾀﾞを開く(&O)"), this)),
      MN_Preview(new QAction(QStringLiteral("画像ﾋﾞｭｱｰで保存先を見る(&P)"), this)),
      MN_Exit(new QAction(QStringLiteral("終了(&X)"), this))
{
    MN_Set->setObjectName(QStringLiteral("MN_Set"));
    MN_Open->setObjectName(QStringLiteral("MN_Open"));
    MN_Open->setStatusTip(QStringLiteral("ファイル保存先フォルダを開く"));
    MN_Preview->setObjectName(QStringLiteral("MN_Preview"));
    MN_Exit->setObjectName(QStringLiteral("MN_Exit"));
    MN_Exit->setMenuRole(QAction::QuitRole);
}

} // namespace kel::app
