#pragma once

#include <QString>

// What a password may be, in every place that sets or checks one: what the
// login window can take (printable single-byte characters, at most ten, or
// none), and how a typed password is compared with the stored one.
namespace PasswordRule {

inline constexpr int kMaxLength = 10;

enum class Fault { None, Character, Length };

// Fault::None when the login window could take this password.
Fault check(const QString& password);
// The refusal shown when a password is being set.
QString refusalText(Fault fault);

// The typed password against the stored one: a hash is verified, a plain text
// from an older data file compared exactly; Null or empty stands for no password.
bool matches(const QString& stored, const QString& typed);

} // namespace PasswordRule
