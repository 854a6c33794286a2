#include "fake_platform.hpp"

#include <algorithm>

namespace velmora::fake {

namespace {

class FakeTimer : public platform::Timer {
public:
    FakeTimer(std::vector<FakeApplication::TimerSlot*>& timers, FakeApplication::TimerSlot slot)
        : m_timers(timers), m_slot(std::move(slot)) {
        m_timers.push_back(&m_slot);
    }
    ~FakeTimer() override { std::erase(m_timers, &m_slot); }

private:
    std::vector<FakeApplication::TimerSlot*>& m_timers;
    FakeApplication::TimerSlot m_slot;
};

class FakeGuard : public platform::InstanceGuard {};

} // namespace

FakeForm::FakeForm(FakeApplication& application, const platform::FormDesign& design,
                   platform::FormEvents events)
    : application(application), design(design), events(std::move(events)), left(design.left), top(design.top),
      width(design.clientWidth), height(design.clientHeight) {}

FakeForm::~FakeForm() {
    if (application.mainForm == this)
        application.mainForm = nullptr;
}

void FakeForm::Show() {
    visible = true;
    ++shows;
}

void FakeForm::Close() {
    if (events.onClose)
        events.onClose();
    if (application.mainForm == this)
        application.terminated = true;
}

void FakeForm::Send(platform::Message message) {
    platform::Dispatch(application, [&] { events.windowProc(message); });
}

std::unique_ptr<platform::Label> FakeForm::AddLabel(const platform::LabelDesign& labelDesign) {
    auto created = std::make_unique<FakeLabel>(labelDesign.caption);
    label = created.get();
    return created;
}

void FakeApplication::Run() {
    running = true;
    if (showMainForm && mainForm)
        mainForm->Show();
    if (whileRunning)
        whileRunning();
    running = false;
}

void FakeApplication::ProcessMessages() {
    ++pumps;
    if (mainForm)
        trail.push_back({mainForm->left, mainForm->top});
    if (onPump)
        onPump(pumps);
}

std::optional<platform::TaskbarPosition> FakeApplication::QueryTaskbarPosition(std::uintptr_t) {
    if (taskbarQueryRefused)
        return std::nullopt;
    return taskbar;
}

std::unique_ptr<platform::Form> FakeApplication::CreateForm(const platform::FormDesign& design,
                                                            platform::FormEvents events) {
    auto form = std::make_unique<FakeForm>(*this, design, std::move(events));
    if (formsCreated++ == 0)
        mainForm = form.get();
    return form;
}

std::unique_ptr<platform::Timer> FakeApplication::CreateTimer(unsigned intervalMs,
                                                              std::function<void()> onTimer) {
    if (timerFailure)
        throw platform::Error(*timerFailure);
    return std::make_unique<FakeTimer>(timers, TimerSlot{intervalMs, std::move(onTimer)});
}

std::unique_ptr<platform::InstanceGuard> FakeApplication::ClaimInstance() {
    if (anotherCopyRuns)
        return nullptr;
    instanceClaimed = true;
    return std::make_unique<FakeGuard>();
}

std::unique_ptr<platform::PopupMenu>
FakeApplication::CreatePopupMenu(std::vector<platform::MenuItemDesign> items) {
    auto created = std::make_unique<FakeMenu>(std::move(items));
    menu = created.get();
    return created;
}

bool FakeApplication::NotifyIcon(platform::NotifyAction action, const platform::NotifyIconData& data) {
    iconCalls.push_back({action, data});
    if (trayRefuses)
        return false;
    iconShown = action == platform::NotifyAction::Add;
    return true;
}

void FakeApplication::Tick() {
    ++ticks;
    const std::vector<TimerSlot*> running = timers;
    for (TimerSlot* slot : running)
        platform::Dispatch(*this, slot->onTimer);
}

} // namespace velmora::fake
