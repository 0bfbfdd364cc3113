#include "host_channel_factory.h"

namespace ostrel {

namespace {

// Stands in until the platform's channel exists: every method fails as unanswered.
class UnansweredHostChannel : public HostChannel {
public:
    using HostChannel::HostChannel;

    QCoro::Task<QVariant> invokeMethod(QString method, QVariantMap) override
    {
        throw HostChannelError("No implementation found for method " + method.toStdString());
        co_return QVariant{};
    }
};

}  // namespace

std::unique_ptr<HostChannel> createHostChannel(QObject *parent)
{
    return std::make_unique<UnansweredHostChannel>(parent);
}

}  // namespace ostrel
