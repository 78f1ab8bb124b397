// The draw window: the number check, the rolling display and the random pick.
#include "frmRand2.h"

#include "AppError.h"
#include "AppState.h"
#include "DrawPick.h"
#include "ErrorReport.h"
#include "MessageBox.h"
#include "RandomSource.h"
#include "frmResult.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <algorithm>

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
        const qint64 qualifying =
            dbConn
                ->query(QStringLiteral("SELECT count(*) AS n FROM Supplier WHERE ") + m_compiled.drawWhere,
                        m_compiled.drawParams)
                .integer(0, QStringLiteral("n"));
        if (number > qualifying) {
            MessageBox::warning(tooFewText(qualifying, txtNum->text()));
            return;
        }
        readCandidates();
        if (qint64(m_candidates.size()) < number) {
            MessageBox::warning(tooFewText(qint64(m_candidates.size()), txtNum->text()));
            return;
        }
        m_number = number;
        showRollingState(true);
    } catch (const AppError& error) {
        m_candidates.clear();
        reportError(error, {QStringLiteral("随机抽签"), QString(), nullptr, ReportVariant::Full});
    }
}

void frmRand2::readCandidates() {
    m_candidates.clear();
    m_namePool.clear();
    // In the order of the index that answers the query; sorted by ID afterwards.
    dbConn->forEachRow(
        QStringLiteral("SELECT ID, Name FROM Supplier WHERE ") + m_compiled.drawWhere, m_compiled.drawParams,
        [this](const QVariantList& row) {
            const QString name = row.at(1).toString().trimmed();
            m_candidates.push_back({row.at(0).toLongLong(), qint32(m_namePool.size()), qint32(name.size())});
            m_namePool += name;
        });
    m_namePool.squeeze();
    std::sort(m_candidates.begin(), m_candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.id < b.id; });
}

QString frmRand2::nameAt(qint64 position) const {
    const Candidate& candidate = m_candidates.at(size_t(position));
    return m_namePool.mid(candidate.nameStart, candidate.nameLength);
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
        m_candidates.clear();
        m_namePool.clear();
        TabStrip1_Click();
    }
}

void frmRand2::Timer1_Timer() {
    const qint64 count = qint64(m_candidates.size());
    if (count == 0)
        return;
    RandomSource& random = RandomSource::instance();
    for (QLabel* label : lblMove) {
        if (chkShow->isChecked())
            label->setText(nameAt(qint64(random.bounded(quint64(count)))));
        else
            label->setText(random.bounded(2) == 0 ? QStringLiteral("***") : QStringLiteral("*"));
    }
    rollStep += 8;
    if (rollStep > ProgressBar->maximum())
        rollStep = ProgressBar->minimum();
    ProgressBar->setValue(rollStep);
}

std::vector<qint64> frmRand2::stillQualifying() const {
    std::vector<qint64> now;
    dbConn->forEachRow(QStringLiteral("SELECT ID FROM Supplier WHERE ") + m_compiled.drawWhere,
                       m_compiled.drawParams,
                       [&now](const QVariantList& row) { now.push_back(row.at(0).toLongLong()); });
    std::sort(now.begin(), now.end());
    std::vector<qint64> valid;
    for (const Candidate& candidate : m_candidates) {
        if (std::binary_search(now.begin(), now.end(), candidate.id))
            valid.push_back(candidate.id);
    }
    return valid;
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
        const std::vector<qint64> valid = stillQualifying();
        if (qint64(valid.size()) < m_number) {
            release();
            showRollingState(false);
            MessageBox::warning(tooFewText(qint64(valid.size()), txtNum->text()));
            return;
        }
        std::vector<qint64> picked;
        for (qint64 position : pickDistinct(qint64(valid.size()), m_number, RandomSource::instance()))
            picked.push_back(valid.at(size_t(position)));

        frmResult result(this);
        fillResult(result, picked);
        result.SQL = m_compiled.recordSql;
        result.txt = m_compiled.conditionText;
        if (drawMode == 1)
            prefillSupplementary(result);
        result.finishFill();
        release();
        showRollingState(false);
        connect(&result, &frmResult::supplementaryDrawSaved, &tmrCloseMe, qOverload<>(&QTimer::start));
        connect(&result, &frmResult::saved, this, &frmRand2::drawSaved);
        result.exec();
    } catch (const AppError& error) {
        release();
        ProgressBar2->setVisible(false);
        reportError(error, {QStringLiteral("随机抽签--停止滚动"), QString(), nullptr, ReportVariant::Full});
    }
}

void frmRand2::fillResult(frmResult& result, const std::vector<qint64>& picked) {
    ProgressBar2->setRange(0, int(picked.size()));
    ProgressBar2->setValue(0);
    ProgressBar2->setVisible(true);
    for (size_t i = 0; i < picked.size(); ++i) {
        const RecordSet supplier =
            dbConn->query(QStringLiteral("SELECT * FROM Supplier WHERE ID = ?"), {picked[i]});
        if (supplier.isEmpty())
            throw AppError(QStringLiteral("抽中的供应商已被删除，请重新抽签。"), programTitle, -1);
        result.addSupplierRow(supplier, 0);
        ProgressBar2->setValue(int(i + 1));
        QApplication::processEvents();
    }
    ProgressBar2->setVisible(false);
}
