#include "BenchRegister.h"
#include "ProgramState.h"

#include "AppFolders.h"
#include "AppState.h"
#include "DataFileKey.h"
#include "MessageBox.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

const char* const kCities[] = {"北京", "上海", "广州", "深圳", "杭州",
                               "南京", "武汉", "成都", "西安", "天津"};
const char* const kWords[] = {"华信",   "晨光", "宏达", "金桥", "东方", "联合", "恒通",
                              "新世纪", "远大", "正泰", "长城", "海川", "瑞丰", "中科",
                              "天成",   "永盛", "博雅", "鼎盛", "安泰", "汇通"};
const char* const kTrades[] = {"办公用品", "电子科技", "建筑工程", "医疗器械",
                               "信息技术", "物流",     "印刷",     "机电设备"};
const char* const kPeople[] = {"张伟", "王芳", "李娜", "刘洋", "陈静", "杨磊", "赵敏", "黄强"};

} // namespace

void reopenAsAtStart(const BenchDataFile& file) {
    dbConn->close();
    dbConn->open(file.path(), DataFileKey::builtIn());
    dbConn->prepareReadingKey();
    resetMemoryToIdle();
}

void resetMemoryToIdle() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    resetMemoryPeakOnly();
}

void resetMemoryPeakOnly() {
    QFile peak(QStringLiteral("/proc/self/clear_refs"));
    if (peak.open(QIODevice::WriteOnly))
        peak.write("5");
}

bool fillOrCopyCached(const BenchDataFile& file, const char* cacheVariable, const QString& cachedName,
                      const std::function<void()>& fill) {
    const QString cacheFolder = qEnvironmentVariable(cacheVariable);
    const QString cached = cacheFolder.isEmpty() ? QString() : QDir(cacheFolder).filePath(cachedName);
    if (!cached.isEmpty() && QFile::exists(cached)) {
        dbConn->close();
        QFile::remove(file.path());
        QFile::copy(cached, file.path());
        return true;
    }
    fill();
    if (!cached.isEmpty()) {
        QDir().mkpath(cacheFolder);
        dbConn->close();
        QFile::copy(file.path(), cached);
        dbConn->open(file.path(), DataFileKey::builtIn());
    }
    return false;
}

void prepareCachedRegister(const BenchDataFile& file, qint64 size, const char* cacheVariable) {
    QElapsedTimer timer;
    timer.start();
    const bool copied = fillOrCopyCached(file, cacheVariable, QStringLiteral("suppliers-%1.dll").arg(size),
                                         [size] { fillSuppliers(size); });
    if (copied)
        dbConn->open(file.path(), DataFileKey::builtIn());
    std::printf("\n%lld suppliers (%s in %.1f s", static_cast<long long>(size),
                copied ? "copied from the cache" : "filled", timer.elapsed() / 1000.0);
    std::printf(", data file %.0f MB)\n", QFileInfo(file.path()).size() / 1048576.0);
}

int measureEachSizeApart(const QStringList& arguments, const std::function<void(qint64)>& measure) {
    const QList<qint64> sizes = registerSizes(arguments);
    if (sizes.size() == 1) {
        measure(sizes.front());
        return 0;
    }
    for (const qint64 size : sizes) {
        std::fflush(stdout);
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QString::number(size)});
        if (!child.waitForFinished(-1) || child.exitCode() != 0)
            return 1;
    }
    return 0;
}

void choosePerPage(QWidget& window, const QString& text) {
    auto* perPage = window.findChild<QComboBox*>(QStringLiteral("comPerPage"));
    const int item = text.isEmpty() ? 0 : perPage->findText(text);
    perPage->setCurrentIndex(item);
    emit perPage->activated(item);
}

QList<qint64> registerSizes(const QStringList& arguments) {
    QList<qint64> sizes;
    for (const QString& argument : arguments)
        sizes << argument.toLongLong();
    if (sizes.isEmpty())
        sizes = {10000, 100000, 1000000};
    return sizes;
}

void answerMessageBoxesWithOk() {
    MessageBox::setHandler([](const MessageBox::Request& request) {
        std::fprintf(stderr, "box: %s\n", qPrintable(request.text));
        return QMessageBox::Ok;
    });
}

void fillSuppliers(qint64 count) {
    std::mt19937 random(20261214);
    auto pick = [&random](const auto& list) { return QString::fromUtf8(list[random() % std::size(list)]); };
    dbConn->execute(QStringLiteral("DELETE FROM BigClass"));
    Transaction classes(*dbConn);
    for (int i = 1; i <= 50; ++i)
        dbConn->execute(QStringLiteral("INSERT INTO BigClass (ID, Name, Sort) VALUES (?, ?, ?)"),
                        {i, QStringLiteral("类别%1").arg(i), i});
    classes.commit();
    for (qint64 done = 0; done < count;) {
        Transaction batch(*dbConn);
        for (int i = 0; i < 20000 && done < count; ++i, ++done) {
            const QString name = pick(kCities) + pick(kWords) + pick(kTrades) + QStringLiteral("有限公司");
            dbConn->execute(
                QStringLiteral(
                    "INSERT INTO Supplier (Name, bigClass, Enabled, Code, copProperty, Money, "
                    "moneyType, Province, contactPerson, Tel1, Mobile, Email, Address, Bound, Star) "
                    "VALUES (?, ?, ?, ?, '民营企业', ?, 1, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {name, qint64(done % 50 + 1), done % 10 != 0,
                 QStringLiteral("GYS%1").arg(done, 7, 10, QChar('0')), double(random() % 10000),
                 qint64(random() % 31 + 1), pick(kPeople),
                 QStringLiteral("010-%1").arg(random() % 90000000 + 10000000),
                 QStringLiteral("13%1").arg(random() % 900000000 + 100000000),
                 QStringLiteral("sales%1@example.cn").arg(done),
                 pick(kCities) + QStringLiteral("市经济开发区"),
                 pick(kTrades) + QStringLiteral("的生产与销售"), qint64(done / 50 % 2 + 2)});
        }
        batch.commit();
    }
}

void fillEveryColumn(qint64 count, bool distinctTexts) {
    const QString profile =
        QStringLiteral("本公司成立于二〇〇八年，专业从事电子科技产品的研发、生产与销售。").repeated(12);
    const QString scope =
        QStringLiteral("电子产品、计算机软硬件、办公设备、通讯器材的销售与技术服务；").repeated(12);
    const QString memo = QStringLiteral("年度考核合格，资料齐全，联系人可随时到场。").repeated(12);
    const QString lead = distinctTexts ? QStringLiteral("ID || ") : QString();
    Transaction batch(*dbConn);
    dbConn->execute(
        QStringLiteral("UPDATE Supplier SET smallClass = 1, City = 1, foundDate = '2008-06-18 00:00:00', "
                       "copProperty = ?, ZhuCeHao = '110108' || ID, taxNo = '91110108' || ID, Bank = ?, "
                       "bankAccount = '0200' || ID, copoPerson = ?, copoPersonDuty = ?, Chairman = ?, "
                       "Zip = '100080', Fax1 = Tel1, Http = 'www.example' || ID || '.cn', "
                       "contactPersonDuty = ?, Tel2 = Tel1, Fax2 = Tel1, U1 = ?, U2 = ?, U3 = ?, U4 = ?, "
                       "U5 = ?, U6 = ?, Pro1 = 1, Pro2 = 1, Pro3 = 1, Pro4 = 1, Pro5 = 1, Pro6 = 1, "
                       "Introduce = %1?, Bound = %1?, Memo = %1?, selNum = 3, absentNum = 1 WHERE ID <= ?")
            .arg(lead),
        {QStringLiteral("民营企业"), QStringLiteral("中国工商银行北京中关村支行"), QStringLiteral("张伟"),
         QStringLiteral("总经理"), QStringLiteral("王芳"), QStringLiteral("销售经理"),
         QStringLiteral("一级资质"), QStringLiteral("ISO9001"), QStringLiteral("已年检"),
         QStringLiteral("北京市海淀区"), QStringLiteral("三年以上"), QStringLiteral("无不良记录"), profile,
         scope, memo, count});
    batch.commit();
}

BenchDataFile::BenchDataFile() {
    QDir().mkpath(m_program.filePath(QStringLiteral("Support")));
    QFile::copy(QStringLiteral(TENVORA_SUPPLIED_DATA_FILE), path());
    QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner);
    AppFolders::setProgramFolderForTesting(m_program.path());
    appPath = AppFolders::programFolder();
    dbConn = std::make_unique<Database>();
    dbConn->open(path(), DataFileKey::builtIn());
    currUserName = QStringLiteral("admin");
    currUserLevel = SuperAdministrator;
}

QString BenchDataFile::path() const {
    return m_program.filePath(QStringLiteral("Support/Kelvaro.Dll"));
}

// One copy from where the repeats start: GCC 14 takes a whole-vector copy in a branch
// of its own for one out of bounds (-Warray-bounds, a false warning).
std::vector<double> Rounds::repeats() const {
    const auto from = m_times.size() < 2 ? m_times.begin() : m_times.begin() + 1;
    return std::vector<double>(from, m_times.end());
}

double Rounds::median() const {
    std::vector<double> sorted = repeats();
    std::sort(sorted.begin(), sorted.end());
    return sorted.empty() ? 0 : sorted[sorted.size() / 2];
}

double Rounds::least() const {
    const std::vector<double> times = repeats();
    return times.empty() ? 0 : *std::min_element(times.begin(), times.end());
}

double Rounds::most() const {
    const std::vector<double> times = repeats();
    return times.empty() ? 0 : *std::max_element(times.begin(), times.end());
}

QString Rounds::text(int decimals) const {
    return QStringLiteral("first %1 | %2 (%3-%4) ms")
        .arg(first(), 0, 'f', decimals)
        .arg(median(), 0, 'f', decimals)
        .arg(least(), 0, 'f', decimals)
        .arg(most(), 0, 'f', decimals);
}

void flushFile(const QString& path) {
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}
