// Every help topic the windows use has its page, and the list of topics is complete.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {

QString readText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The arguments of the call whose opening parenthesis is at `open`, split at
// the commas of its own level.
QStringList callArguments(const QString& text, qsizetype open) {
    QStringList arguments;
    QString current;
    int depth = 0;
    bool inString = false;
    for (qsizetype i = open + 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (inString || c == u'"') {
            if (c == u'\\' && i + 1 < text.size())
                current.append(text.at(i++));
            else if (c == u'"')
                inString = !inString;
            current.append(c);
            continue;
        }
        if (c == u'(' || c == u'{' || c == u'[')
            ++depth;
        else if ((c == u')' || c == u'}' || c == u']') && depth-- == 0)
            break;
        if (c == u',' && depth == 0) {
            arguments.append(current.trimmed());
            current.clear();
        } else {
            current.append(c);
        }
    }
    arguments.append(current.trimmed());
    return arguments;
}

QList<int> numbersIn(const QString& expression) {
    QList<int> numbers;
    static const QRegularExpression number(QStringLiteral("\\b(\\d+)\\b"));
    for (const QRegularExpressionMatch& match : number.globalMatch(expression))
        numbers.append(match.captured(1).toInt());
    return numbers;
}

// The topic numbers written in the program's sources: topics set on windows,
// topic constants, the settings pages' topics and the topics handed to the
// input dialogs and the page prompt.
QMap<int, QString> topicsInSources(const QString& sourceDir) {
    QMap<int, QString> found;
    static const QRegularExpression setTopic(QStringLiteral("setTopic\\s*\\([^,;]+,\\s*(\\d+)\\s*\\)"));
    static const QRegularExpression constant(QStringLiteral("HelpTopic\\s*=\\s*(\\d+)"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression pageTopics(QStringLiteral("topics\\[\\]\\s*=\\s*\\{([\\d,\\s]+)\\}"));
    static const QRegularExpression call(
        QStringLiteral("(frmInputICON|frmInput2|frmInput)::InputData\\s*\\(|pageCommandTarget\\s*\\("));
    QDirIterator files(sourceDir, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString text = readText(path);
        const QString where = QDir(sourceDir).relativeFilePath(path);
        for (const QRegularExpression* pattern : {&setTopic, &constant, &pageTopics}) {
            for (const QRegularExpressionMatch& match : pattern->globalMatch(text)) {
                for (int topic : numbersIn(match.captured(1)))
                    found.insert(topic, where);
            }
        }
        for (const QRegularExpressionMatch& match : call.globalMatch(text)) {
            if (where.startsWith(u"windowkit/"))
                continue; // the dialogs themselves pass their caller's topic on
            const QStringList arguments = callArguments(text, match.capturedEnd() - 1);
            const QString dialog = match.captured(1);
            const int position = dialog == u"frmInputICON" ? 6 : dialog.isEmpty() ? 3 : 4;
            if (arguments.size() > position) {
                for (int topic : numbersIn(arguments.at(position)))
                    found.insert(topic, where);
            }
        }
    }
    found.remove(0); // no topic: the help window shows the contents
    return found;
}

QSet<int> listedTopics() {
    QSet<int> listed;
    const QStringList lines = readText(QStringLiteral(TENVORA_DATA_DIR "/help-topics.txt")).split(u'\n');
    static const QRegularExpression entry(QStringLiteral("^(\\d+) \\S"));
    for (const QString& line : lines) {
        const QRegularExpressionMatch match = entry.match(line);
        if (match.hasMatch())
            listed.insert(match.captured(1).toInt());
    }
    return listed;
}

} // namespace

class TestHelpTopics : public QObject {
    Q_OBJECT
private slots:
    void everyTopicInCodeIsListedAndHasAPage();
    void everyListedTopicHasAPageInTheProgramFolder();
};

void TestHelpTopics::everyTopicInCodeIsListedAndHasAPage() {
    const QMap<int, QString> used = topicsInSources(QStringLiteral(TENVORA_SOURCE_DIR));
    QVERIFY(used.contains(2));    // the main window's, as a check on the search itself
    QVERIFY(used.contains(1206)); // a settings page's and a named constant's
    QVERIFY(used.contains(501));  // handed to an input dialog
    QVERIFY(used.contains(1002)); // handed to the page prompt
    const QSet<int> listed = listedTopics();
    for (auto it = used.cbegin(); it != used.cend(); ++it) {
        QVERIFY2(listed.contains(it.key()),
                 qPrintable(QStringLiteral("topic %1 of %2 is not in data/help-topics.txt")
                                .arg(it.key())
                                .arg(it.value())));
        QVERIFY2(QFile::exists(QStringLiteral(TENVORA_DATA_DIR "/Support/Help/%1.html").arg(it.key())),
                 qPrintable(QStringLiteral("topic %1 of %2 has no help page").arg(it.key()).arg(it.value())));
    }
}

void TestHelpTopics::everyListedTopicHasAPageInTheProgramFolder() {
    const QSet<int> listed = listedTopics();
    QVERIFY(listed.contains(0)); // the contents, for windows without a topic of their own
    for (int topic : listed) {
        const QString page = readText(QStringLiteral(TENVORA_SUPPORT_BUILD_DIR "/Help/%1.html").arg(topic));
        QVERIFY2(page.contains(QStringLiteral("charset=\"utf-8\"")), qPrintable(QString::number(topic)));
        // Each page is about its topic, with a heading of its own and no placeholder body.
        QVERIFY2(page.contains(QStringLiteral("<h1>")) && page.contains(QStringLiteral("<p>")),
                 qPrintable(QString::number(topic)));
        // Links between the pages lead to pages that exist.
        static const QRegularExpression link(QStringLiteral("href=\"(\\d+)\\.html\""));
        for (const QRegularExpressionMatch& match : link.globalMatch(page))
            QVERIFY2(listed.contains(match.captured(1).toInt()), qPrintable(match.captured(0)));
    }
}

QTEST_MAIN(TestHelpTopics)
#include "tst_helptopics.moc"
