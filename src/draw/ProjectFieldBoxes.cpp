#include "ProjectFieldBoxes.h"

#include "MessageBox.h"
#include "PublicSettingsStore.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

std::optional<std::array<bool, 12>> ProjectFieldBoxes::showAsSet(Database& db) const {
    const std::optional<PublicSettings> settings = PublicSettingsStore::load(db);
    if (!settings) {
        MessageBox::show(QStringLiteral("读取相关数据错误！"), QMessageBox::Ok, MessageBox::Icon::Warning);
        return std::nullopt;
    }
    std::array<bool, 12> isList{};
    for (size_t index = 1; index <= 12; ++index) {
        isList[index - 1] = settings->projectFieldRemembers[index - 1];
        labels[index]->setText(settings->projectFieldNames[index - 1]);
        lists[index]->setVisible(isList[index - 1]);
        texts[index]->setVisible(!isList[index - 1]);
        labels[index]->setBuddy(isList[index - 1] ? static_cast<QWidget*>(lists[index]) : texts[index]);
    }
    return isList;
}
