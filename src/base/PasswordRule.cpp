/*
 * Checks a typed password against the program's rule and compares it with a stored one, which may
 * be a hash or still plain text.
 */
#include "PasswordRule.h"

#include "PasswordHash.h"

namespace PasswordRule {

Fault check(const QString& password) {
    for (const QChar c : password) {
        // Only printable ASCII from space to tilde is allowed, and this test runs before the
        // length test.
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return Fault::Character;
    }
    return password.size() > kMaxLength ? Fault::Length : Fault::None;
}

QString refusalText(Fault fault) {
    switch (fault) {
    case Fault::Character:
        return QStringLiteral("不准使用汉字字符作为密码！");
    case Fault::Length:
        return QStringLiteral("密码最长为%1个字符！").arg(kMaxLength);
    case Fault::None:
        break;
    }
    return QString();
}

bool matches(const QString& stored, const QString& typed) {
    if (PasswordHash::isHash(stored))
        return PasswordHash::verify(stored, typed);
    // A stored value that is not a hash is compared as plain text, exactly and with letter case.
    return stored == typed;
}

} // namespace PasswordRule
