// The draw window: the number check, the rolling display and the random pick.
#include "frmRand2.h"

#include "AppError.h"
#include "AppState.h"
#include "ErrorReport.h"
#include "MessageBox.h"
#include "RandomSource.h"
#include "SupplierDrawIndex.h"
#include "SupplierSearchIndex.h"
#include "WaitNotice.h"
#include "frmResult.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <optional>

namespace {

QString tooFewText(qint64 qualifying, const QString& typedNumber) {
    return QStringLiteral("符合条件的供应商数 ") + QString::number(qualifying) +
           QStringLiteral(" 小于您想抽取的供应商数 ") + typedNumber +
           QStringLiteral("，请重新选择抽取条件。");
}

} // namespace

bool frmRand2::checkNumber(qint64* number) {
    const QString typed = txtNum->text().trimmed();
    QString problem;
    if (typed.isEmpty()) {
        problem = QStringLiteral("抽取数量不允许为空！");
    } else {
        // Whole numbers only: the number checked is the number drawn.
        static const QRegularExpression wholeNumber(QStringLiteral("^[0-9]{1,2}$"));
        *number = wholeNumber.match(typed).hasMatch() ? typed.toLongLong() : 0;
        if (*number < 1)
            problem = QStringLiteral("抽取数量必须为数字，而大于 0 ！");
    }
    if (problem.isEmpty())
        return true;
    MessageBox::warning(problem);
    txtNum->setFocus();
    txtNum->selectAll();
    return false;
}

void frmRand2::cmdOK_Click() {
    if (m_rolling)
        return;
    qint64 number = 0;
    if (!checkNumber(&number))
        return;
    for (int side = 0; side < 2; ++side) {
        CapitalCondition capital;
        capital.ticked = chkMoney[size_t(side)]->isChecked();
        capital.lower = txtMoney[size_t(side)]->text();
        capital.upper = txtMoney2[size_t(side)]->text();
        const QString problem = capitalProblem(capital);
        if (!problem.isEmpty()) {
            TabStrip1->setCurrentIndex(side);
            MessageBox::warning(problem);
            txtMoney[size_t(side)]->setFocus();
            return;
        }
    }
    try {
        compileConditions();
        m_draw = std::make_unique<SupplierDraw>(m_session.db(), RandomSource::instance(),
                                                &m_session.copy<SupplierDrawIndex>(),
                                                &m_session.copy<SupplierSearchIndex>());
        std::optional<WaitNotice> notice;
        const qint64 qualifying = m_draw->start(
            m_compiled, [this, &notice] { notice.emplace(this, WaitNotice::registerLoadingText()); });
        notice.reset();
        if (number > qualifying) {
            m_draw.reset();
            MessageBox::warning(tooFewText(qualifying, txtNum->text()));
            return;
        }
        m_number = number;
        showRollingState(true);
    } catch (const AppError& error) {
        m_draw.reset();
        reportError(error, {QStringLiteral("随机抽签"), QString(), nullptr, ReportVariant::Full});
    }
}

void frmRand2::showRollingState(bool rolling) {
    m_rolling = rolling;
    m_pages->setVisible(!rolling);
    m_conditionBar->setVisible(!rolling);
    Frame1->setVisible(rolling);
    ProgressBar2->setVisible(false);
    cmdOK->setDefault(!rolling);
    cmdStop->setDefault(rolling);
    if (rolling) {
        Timer1_Timer();
        Timer1.start();
        cmdStop->setFocus();
    } else {
        Timer1.stop();
        m_draw.reset();
        TabStrip1_Click();
    }
}

void frmRand2::Timer1_Timer() {
    if (!m_draw || m_draw->candidates().empty())
        return;
    RandomSource& random = RandomSource::instance();
    QStringList names;
    if (chkShow->isChecked()) {
        try {
            names = m_draw->rollingNames(int(lblMove.size()));
        } catch (const AppError&) {
            // The display only entertains: a busy file leaves the names as they were.
            return;
        }
    }
    for (size_t i = 0; i < lblMove.size(); ++i) {
        if (!names.isEmpty())
            lblMove[i]->setText(names.at(qsizetype(i)));
        else
            lblMove[i]->setText(random.bounded(2) == 0 ? QStringLiteral("***") : QStringLiteral("*"));
    }
    rollStep += 8;
    if (rollStep > ProgressBar->maximum())
        rollStep = ProgressBar->minimum();
    ProgressBar->setValue(rollStep);
}

void frmRand2::cmdStop_Click() {
    if (!m_rolling || m_picking)
        return;
    // Held until the result list is filled: a second Stop or a close waits.
    m_picking = true;
    cmdStop->setEnabled(false);
    auto release = [this] {
        m_picking = false;
        cmdStop->setEnabled(true);
    };
    try {
        // Suppliers removed, paused or changed since the draw started are no longer candidates.
        const SupplierDraw::Pick picked = m_draw->pick(m_number);
        if (picked.ids.empty()) {
            release();
            showRollingState(false);
            MessageBox::warning(tooFewText(picked.stillQualifying, txtNum->text()));
            return;
        }

        frmResult result(this, m_session, m_host.listStyle, m_mode);
        fillResult(result, picked.ids);
        result.setDrawnSuppliers(picked.ids);
        result.setDrawConditions(m_conditions);
        if (m_mode == DrawMode::Supplementary)
            result.showSupplementedProject(reRndNo);
        result.finishFill();
        release();
        showRollingState(false);
        connect(&result, &frmResult::newDrawSaved, &tmrCloseMe, qOverload<>(&QTimer::start));
        connect(&result, &frmResult::supplementaryDrawSaved, &tmrCloseMe, qOverload<>(&QTimer::start));
        connect(&result, &frmResult::saved, this, &frmRand2::drawSaved);
        connect(&result, &frmResult::viewSupplierRequested, this, &frmRand2::viewSupplierRequested);
        result.exec();
    } catch (const AppError& error) {
        release();
        ProgressBar2->setVisible(false);
        reportError(error, {QStringLiteral("随机抽签--停止滚动"), QString(), nullptr, ReportVariant::Full});
    }
}

void frmRand2::fillResult(frmResult& result, const std::vector<qint64>& picked) {
    const RecordSet suppliers = m_draw->suppliers(picked);
    if (suppliers.rowCount() != qint64(picked.size()))
        throw AppError(QStringLiteral("抽中的供应商已被删除，请重新抽签。"), programTitle, -1);
    ProgressBar2->setRange(0, int(picked.size()));
    ProgressBar2->setValue(0);
    ProgressBar2->setVisible(true);
    for (qint64 row = 0; row < suppliers.rowCount(); ++row) {
        result.addSupplierRow(suppliers, row);
        ProgressBar2->setValue(int(row + 1));
        QApplication::processEvents();
    }
    ProgressBar2->setVisible(false);
}
