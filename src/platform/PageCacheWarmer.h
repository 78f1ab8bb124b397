#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

class Database;

// Reads rows of a table a few at a time whenever the program's thread is idle,
// so that the connection's page cache holds their decrypted pages before a
// window's first search or long page needs them. The pages belong to the
// connection, which only its own thread may use: short steps keep the window
// painting and let every other event go first. The same rows are read first by a
// lowered thread through a connection of its own, which brings their pages from the
// disk into the system's cache: a step reads only rows read there, and so never
// waits for the disk on the window's thread.
class PageCacheWarmer : public QObject {
public:
    // `rows` reads the rows numbered after its first bound value, in ascending
    // order, at most its second bound value of them, the number first. Reads up to
    // `most` rows, `perStep` a step, through `connection` while `owner` lives,
    // starting once the events waiting now (the window's first paint) are done.
    static void start(QObject* owner, std::function<Database*()> connection, QString rows, qint64 perStep,
                      qint64 most);

    ~PageCacheWarmer() override;
    PageCacheWarmer(const PageCacheWarmer&) = delete;
    PageCacheWarmer& operator=(const PageCacheWarmer&) = delete;

    // How far the lowered thread has read.
    struct AheadRead;

private:
    PageCacheWarmer(QObject* owner, std::function<Database*()> connection, QString rows, qint64 perStep,
                    qint64 most);
    void step();

    std::function<Database*()> m_connection;
    QString m_rows;
    qint64 m_perStep;
    qint64 m_left;
    qint64 m_after;
    qint64 m_read = 0; // rows read by the steps so far
    std::shared_ptr<AheadRead> m_ahead;
    QTimer m_timer;
};
