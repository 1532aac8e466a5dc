/*
 * Implements the logind back end as two blocking calls on the same connection, each bounded by
 * kTimeoutMs, and records in lastOutcome_ either the CanPowerOff answer or the error name that
 * ended the request. powerOff() returns the back end held in a process-wide atomic pointer, or a
 * function-local LogindPowerOff on the system bus when none is set. ScopedPowerOff swaps its back
 * end in and restores the previous one when destroyed, so nested scopes must end in reverse order.
 */
#include "platform/power/power_off.h"

#include <QDBusMessage>
#include <QList>
#include <QVariant>
#include <atomic>

namespace sorvane::platform {

namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kInterface = QStringLiteral("org.freedesktop.login1.Manager");

std::atomic<PowerOff*>& replacement() {
    static std::atomic<PowerOff*> current{nullptr};
    return current;
}

QString errorText(const QDBusMessage& reply) {
    // Falls back to "error" when the reply has no error name, so lastOutcome_ is not left empty
    // after a failed call.
    return reply.errorName().isEmpty() ? QStringLiteral("error") : reply.errorName();
}

}  // namespace

LogindPowerOff::LogindPowerOff() : connection_(QDBusConnection::systemBus()) {}

LogindPowerOff::LogindPowerOff(const QDBusConnection& connection) : connection_(connection) {}

bool LogindPowerOff::request() {
    if (!connection_.isConnected()) {
        lastOutcome_ = QStringLiteral("not connected");
        return false;
    }

    const QDBusMessage ask =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("CanPowerOff"));
    const QDBusMessage answer = connection_.call(ask, QDBus::Block, kTimeoutMs);
    if (answer.type() != QDBusMessage::ReplyMessage) {
        lastOutcome_ = errorText(answer);
        return false;
    }
    const QList<QVariant> values = answer.arguments();
    // An empty reply leaves lastOutcome_ empty, which fails the "yes" test below.
    lastOutcome_ = values.isEmpty() ? QString() : values.front().toString();
    if (lastOutcome_ != QStringLiteral("yes")) return false;

    QDBusMessage order =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("PowerOff"));
    order << false;  // never interactive
    const QDBusMessage done = connection_.call(order, QDBus::Block, kTimeoutMs);
    if (done.type() != QDBusMessage::ReplyMessage) {
        lastOutcome_ = errorText(done);
        return false;
    }
    return true;
}

PowerOff& powerOff() {
    if (PowerOff* other = replacement().load()) return *other;
    static LogindPowerOff system;
    return system;
}

ScopedPowerOff::ScopedPowerOff(PowerOff& replacementBackEnd) noexcept
    : previous_(replacement().exchange(&replacementBackEnd)) {}

ScopedPowerOff::~ScopedPowerOff() {
    replacement().store(previous_);
}

}  // namespace sorvane::platform
