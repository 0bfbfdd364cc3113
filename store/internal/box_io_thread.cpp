#include "store/internal/box_io_thread.h"

#include <QMetaObject>

namespace quarn {

IoThread::IoThread()
    : m_thread(std::make_unique<QThread>()), m_worker(std::make_unique<QObject>()),
      m_home(std::make_unique<QObject>())
{
    m_thread->setObjectName(QStringLiteral("quarn_io"));
    m_worker->moveToThread(m_thread.get());
    m_thread->start();
}

IoThread::~IoThread()
{
    // Posted behind every job already queued, so the queue drains before the thread ends.
    QThread *thread = m_thread.get();
    QMetaObject::invokeMethod(m_worker.get(), [thread]() { thread->quit(); }, Qt::QueuedConnection);
    m_thread->wait();
    m_worker.reset();
}

void IoThread::post(std::function<void()> job, std::coroutine_handle<> awaiting)
{
    QObject *home = m_home.get();
    std::atomic<int> *outstanding = &m_outstanding;
    ++m_outstanding;
    QMetaObject::invokeMethod(
        m_worker.get(),
        [job = std::move(job), home, awaiting, outstanding]() {
            job();
            QMetaObject::invokeMethod(
                home,
                [awaiting, outstanding]() {
                    --*outstanding;
                    awaiting.resume();
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

}  // namespace quarn
