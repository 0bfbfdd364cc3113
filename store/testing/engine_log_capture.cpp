#include "store/testing/engine_log_capture.h"

#include <QMutexLocker>

namespace quarn::testkit {

EngineLogCapture::EngineLogCapture()
    : m_previous(EngineLog::setSink([this](const QString &text) {
          QMutexLocker lock(&m_mutex);
          m_warnings.append(text);
      }))
{
}

EngineLogCapture::EngineLogCapture(EngineLog::Sink sink)
    : m_previous(EngineLog::setSink(std::move(sink)))
{
}

EngineLogCapture::~EngineLogCapture()
{
    EngineLog::setSink(std::move(m_previous));
}

QStringList EngineLogCapture::warnings() const
{
    QMutexLocker lock(&m_mutex);
    return m_warnings;
}

}  // namespace quarn::testkit
