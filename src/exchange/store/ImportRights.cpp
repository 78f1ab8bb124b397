/*
 * Allows importing only for user levels from SeniorOperator through SuperAdministrator, inclusive,
 * and supplies the refusal message.
 */
#include "ImportRights.h"

#include "AppState.h"

namespace ImportRights {

bool mayImport(int userLevel) {
    return userLevel >= SeniorOperator && userLevel <= SuperAdministrator;
}

QString refusalText() {
    return QStringLiteral("当前用户没有导入供应商的权限！");
}

} // namespace ImportRights
