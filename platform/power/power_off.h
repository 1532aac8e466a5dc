#pragma once
// The request to power the machine off. The programs ask through powerOff(); the system back end
// asks logind over the system bus, and tests put a FakePowerOff in place with ScopedPowerOff, so a
// test never reaches the real one.

#include <QDBusConnection>
#include <QString>

namespace sorvane::platform {

class PowerOff {
public:
    virtual ~PowerOff() = default;
    // Asks for the power-off without interaction; true when the request was accepted.
    virtual bool request() = 0;
};

// logind: CanPowerOff first, and only "yes" goes on ("challenge" would need an interactive
// authorisation, which this request never asks for; "no", "na" and every error refuse); then
// PowerOff(interactive = false). A bus that cannot be reached is a refusal too.
class LogindPowerOff final : public PowerOff {
public:
    static constexpr int kTimeoutMs = 10'000;

    // The system bus.
    LogindPowerOff();
    // Another connection (a private bus or a peer that stands in for logind).
    explicit LogindPowerOff(const QDBusConnection& connection);

    bool request() override;

    // What the last request learnt: the answer of CanPowerOff or the error that ended it.
    const QString& lastOutcome() const noexcept { return lastOutcome_; }

private:
    QDBusConnection connection_;
    QString lastOutcome_;
};

// For tests: counts the requests and answers as it was told.
class FakePowerOff final : public PowerOff {
public:
    explicit FakePowerOff(bool accept = true) noexcept : accept_(accept) {}

    bool request() override {
        ++requests_;
        return accept_;
    }
    void setAccept(bool accept) noexcept { accept_ = accept; }
    int requests() const noexcept { return requests_; }

private:
    bool accept_ = true;
    int requests_ = 0;
};

// The back end in use: the logind one unless a ScopedPowerOff put another in place.
PowerOff& powerOff();

// Puts `replacement` in place for its lifetime, then the previous back end back.
class ScopedPowerOff final {
public:
    explicit ScopedPowerOff(PowerOff& replacement) noexcept;
    ~ScopedPowerOff();
    ScopedPowerOff(const ScopedPowerOff&) = delete;
    ScopedPowerOff& operator=(const ScopedPowerOff&) = delete;

private:
    PowerOff* previous_ = nullptr;
};

}  // namespace sorvane::platform
