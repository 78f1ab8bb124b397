#include "ProjectFieldsPage.h"

#include "ColumnLimit.h"
#include "PublicSettingsStore.h"
#include "SettingsPageSupport.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

ProjectFieldsPage::ProjectFieldsPage() {
    auto* namesFrame = new QGroupBox(QStringLiteral("项目自定义字段名称"));
    auto* names = new QGridLayout(namesFrame);
    auto* flagsFrame = new QGroupBox(QStringLiteral("项目自定义字段是否支持自动记忆数据及下拉选择框"));
    auto* flags = new QGridLayout(flagsFrame);
    for (int n = 1; n <= 12; ++n) {
        const QString word = QStringLiteral("字段") + SettingsPageSupport::numberWord(n);
        auto* box = new QLineEdit;
        box->setObjectName(QStringLiteral("txtF(%1)").arg(n));
        ColumnLimit::limit(box, QStringLiteral("publicSet"), QStringLiteral("P_Field%1").arg(n));
        txtF[size_t(n - 1)] = box;
        const int row = (n - 1) / 2;
        const int column = (n - 1) % 2 * 2;
        names->addWidget(new QLabel(word), row, column);
        names->addWidget(box, row, column + 1);
        auto* check = new QCheckBox(word);
        check->setObjectName(QStringLiteral("chkF(%1)").arg(n));
        chkF[size_t(n - 1)] = check;
        flags->addWidget(check, (n - 1) / 4, (n - 1) % 4);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(namesFrame);
    layout->addWidget(flagsFrame);
    layout->addStretch();
}

void ProjectFieldsPage::showFields(const PublicSettings& settings) {
    for (int n = 1; n <= 12; ++n) {
        txtF[size_t(n - 1)]->setText(settings.projectFieldNames[size_t(n - 1)]);
        chkF[size_t(n - 1)]->setChecked(settings.projectFieldRemembers[size_t(n - 1)]);
    }
}

void ProjectFieldsPage::fillFields(PublicSettings& settings) const {
    for (int n = 1; n <= 12; ++n) {
        settings.projectFieldNames[size_t(n - 1)] = txtF[size_t(n - 1)]->text().trimmed();
        settings.projectFieldRemembers[size_t(n - 1)] = chkF[size_t(n - 1)]->isChecked();
    }
}
