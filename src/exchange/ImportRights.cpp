#include "ImportRights.h"

#include "AppState.h"

namespace ImportRights {

bool mayImport() {
    return currUserLevel >= SeniorOperator && currUserLevel <= SuperAdministrator;
}

QString refusalText() {
    return QStringLiteral("当前用户没有导入供应商的权限！");
}

} // namespace ImportRights
