/*
 * Stands in for the platform in memory: windows, timers, the registry and the tray icon become
 * fields that a test sets beforehand and reads afterwards. Where a real call would wait for the
 * user, the fake calls a hook such as whileRunning or whileModal and returns when the hook does.
 * Time does not pass by itself: timer handlers run when Tick is called, and posted handlers when
 * RunPosted drains the queue. Timers and registry objects refer back to the application's fields,
 * so the application must outlive them.
 */
#include "fake_platform.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace velmora::fake {

namespace {

// Registers the address of its own slot for as long as it lives, so the object must stay where it
// was built; CreateTimer puts it on the heap for its owner.
class FakeTimer : public platform::Timer {
public:
    FakeTimer(std::vector<FakeApplication::TimerSlot*>& timers, FakeApplication::TimerSlot slot)
        : m_timers(timers), m_slot(std::move(slot)) {
        m_timers.push_back(&m_slot);
    }
    // Erasing by address keeps two timers with the same interval apart.
    ~FakeTimer() override { std::erase(m_timers, &m_slot); }

private:
    std::vector<FakeApplication::TimerSlot*>& m_timers;
    FakeApplication::TimerSlot m_slot;
};

class FakeGuard : public platform::InstanceGuard {};

class FakeRegistry : public platform::Registry {
public:
    explicit FakeRegistry(FakeApplication& application) : m_application(application) {
        ++m_application.registriesOpen;
    }
    ~FakeRegistry() override { --m_application.registriesOpen; }

    // When the key is missing and may not be created, m_key keeps its earlier value. Otherwise
    // operator[] finds or creates the key; map entries do not move, so the pointer survives the
    // adding of other keys.
    bool OpenKey(std::string_view key, bool canCreate) override {
        const auto found = m_application.registry.find(std::string(key));
        if (found == m_application.registry.end() && !canCreate)
            return false;
        m_key = &m_application.registry[std::string(key)];
        return true;
    }
    bool WriteString(std::string_view name, std::string_view value) override {
        // The failure text set by the test wins even when no key is open; the fixed text is left
        // for the case where only the key is missing.
        if (!m_key || m_application.registryWriteFailure) {
            m_writeFailure = m_application.registryWriteFailure.value_or("no key is open");
            return false;
        }
        (*m_key)[std::string(name)] = value;
        return true;
    }
    // Told by this object only, after its own write failed.
    std::string WriteFailureText() const override { return m_writeFailure; }
    // False covers both cases, no open key and no value of that name.
    bool DeleteValue(std::string_view name) override { return m_key && m_key->erase(std::string(name)) > 0; }

private:
    FakeApplication& m_application;
    std::map<std::string, std::string>* m_key = nullptr;
    std::string m_writeFailure;
};

} // namespace

// The close handler is looked up through this at the moment of closing, so a test may replace
// events.onClose on a finished form. The outer size starts as the client size, with no frame
// added.
FakeForm::FakeForm(FakeApplication& owner, const platform::FormDesign& formDesign,
                   platform::FormEvents formEvents)
    : FormBase(owner, formDesign.position,
               [this] {
                   if (this->events.onClose)
                       this->events.onClose();
               }),
      application(owner), design(formDesign), events(std::move(formEvents)), left(formDesign.left),
      top(formDesign.top), width(formDesign.clientWidth), height(formDesign.clientHeight) {}

void FakeForm::Appear() {
    visible = true;
    ++shows;
}

Rect FakeForm::PrimaryScreen() const {
    return application.screen;
}

void FakeForm::Send(platform::Message message) {
    platform::Dispatch(application, [&] { events.windowProc(message); });
}

// Labels are held by pointer, so the returned reference stays valid when the vector grows.
platform::Label& FakeForm::AddLabel(const platform::LabelDesign& labelDesign, std::function<void()> onClick) {
    FakeLabel& created = *labels.emplace_back(std::make_unique<FakeLabel>(labelDesign, std::move(onClick)));
    if (!label)
        label = &created;
    return created;
}

namespace {

class FakeControl : public platform::Control {};

} // namespace

platform::Control& FakeForm::AddButton(const platform::ButtonDesign& buttonDesign) {
    buttons.push_back(buttonDesign);
    // Buttons and pictures share controls in order of creation. After one picture and then one
    // button, the button is buttons[0] but controls[1].
    return *controls.emplace_back(std::make_unique<FakeControl>());
}

platform::Control& FakeForm::AddPicture(const platform::PictureDesign& pictureDesign) {
    pictures.push_back(pictureDesign);
    return *controls.emplace_back(std::make_unique<FakeControl>());
}

// Without a hook the modal run ends at once.
void FakeForm::RunModal() {
    ++modalRuns;
    if (whileModal)
        whileModal();
}

void FakeMenu::Choose(FakeApplication& application, std::string_view caption) {
    // As the platforms' menus do: the chosen item's handler runs once the menu has closed.
    for (const platform::MenuItemDesign& item : items) {
        // An item without a handler is skipped, since calling an empty std::function throws. An
        // unknown caption posts nothing, yet RunPosted still runs whatever was queued earlier.
        if (item.caption == caption && item.onClick)
            application.Post(item.onClick);
    }
    application.RunPosted();
}

FakeApplication::~FakeApplication() {
    // Expectations inside a hook that never ran would otherwise pass unnoticed.
    if (whileRunning && loops == 0)
        ADD_FAILURE() << "the test says what happens in the message loop, which never ran";
}

void FakeApplication::Run() {
    ++loops;
    running = true;
    ShowMainFormAtStart();
    if (whileRunning)
        whileRunning();
    running = false;
}

// The position is recorded before the hook runs, so a move made by onPump at turn 1 first shows in
// the entry of turn 2. Turns without a main form leave no entry.
void FakeApplication::ProcessMessages() {
    ++pumps;
    if (Main())
        trail.push_back({Main()->left, Main()->top});
    if (onPump)
        onPump(pumps);
}

std::optional<TaskbarPosition> FakeApplication::QueryTaskbarPosition(std::uintptr_t) {
    if (taskbarQueryRefused)
        return std::nullopt;
    return taskbar;
}

std::unique_ptr<platform::FormBase> FakeApplication::NewForm(const platform::FormDesign& design,
                                                             platform::FormEvents events) {
    // The first form is created while there is no main form yet, so it gets past this check.
    if (laterFormFailure && MainForm())
        throw platform::Error(*laterFormFailure);
    return std::make_unique<FakeForm>(*this, design, std::move(events));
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
    // Only a view: the caller owns the menu, and this pointer is good for as long as the caller
    // keeps it.
    menu = created.get();
    return created;
}

std::unique_ptr<platform::Registry> FakeApplication::CreateRegistry(std::uint32_t access) {
    registryAccess.push_back(access);
    return std::make_unique<FakeRegistry>(*this);
}

// The count rises before the hook and falls after it, so nesting is measured: a box opened from
// within the hook takes the count from 1 to 2, and mostErrorBoxesOpen stays 2 after both have
// closed.
void FakeApplication::ShowErrorBox(std::string_view text) {
    errorBoxes.emplace_back(text);
    mostErrorBoxesOpen = std::max(mostErrorBoxesOpen, ++errorBoxesOpen);
    if (whileErrorBox)
        whileErrorBox(errorBoxes.back());
    --errorBoxesOpen;
}

// Modify is answered from iconShown and not recorded. A refused call is recorded but leaves
// iconShown alone. With trayTakesLate, Add reports success while iconShown stays false until the
// test sets it.
bool FakeApplication::NotifyIcon(platform::NotifyAction action, const platform::NotifyIconData& data) {
    if (action == platform::NotifyAction::Modify)
        return iconShown;
    iconCalls.push_back({action, data});
    if (trayRefuses)
        return false;
    iconShown = action == platform::NotifyAction::Add && !trayTakesLate;
    return true;
}

void FakeApplication::RunPosted() {
    while (RunNextPosted()) {
    }
}

void FakeApplication::Tick() {
    ++ticks;
    // Walks a copy, because a handler that creates a timer would change the list under the loop;
    // the new timer first fires at the next Tick. Intervals play no part here.
    const std::vector<TimerSlot*> now = timers;
    for (TimerSlot* slot : now)
        platform::Dispatch(*this, slot->onTimer);
}

} // namespace velmora::fake
