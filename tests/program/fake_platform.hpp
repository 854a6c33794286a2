#pragma once

// A platform that records what the program showed, moved and set, and can be told to fail.

#include "platform/application_base.hpp"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velmora::fake {

class FakeApplication;

class FakeLabel : public platform::Label {
public:
    // A fixed-pitch font: 7 pixels a character, 16 high.
    static constexpr int CharWidth = 7;
    static constexpr int LineHeight = 16;

    FakeLabel(const platform::LabelDesign& labelDesign, std::function<void()> onLabelClick)
        : design(labelDesign), caption(labelDesign.caption), onClick(std::move(onLabelClick)) {}
    void SetCaption(std::string_view text) override { caption = text; }
    int Width() const override { return CharWidth * static_cast<int>(caption.size()); }
    int Height() const override { return LineHeight; }

    platform::LabelDesign design;
    std::string caption;
    std::function<void()> onClick;
};

class FakeForm : public platform::FormBase {
public:
    FakeForm(FakeApplication& owner, const platform::FormDesign& formDesign, platform::FormEvents formEvents);

    int Left() const override { return left; }
    int Top() const override { return top; }
    int Width() const override { return width; }
    int Height() const override { return height; }
    void SetLeft(int value) override { left = std::min(value, maxLeft); }
    void SetTop(int value) override { top = value; }
    void SetWidth(int value) override { width = value; }
    void SetHeight(int value) override { height = value; }
    void Hide() override { visible = false; }
    bool Visible() const override { return visible; }
    platform::Label& AddLabel(const platform::LabelDesign& design, std::function<void()> onClick) override;
    platform::Control& AddButton(const platform::ButtonDesign& design) override;
    platform::Control& AddPicture(const platform::PictureDesign& design) override;
    void SetPopupMenu(platform::PopupMenu& menu) override { popupMenu = &menu; }
    void KeepOnTop(bool onTop) override { keptOnTop = onTop; }
    void InheritedWndProc(platform::Message& message) override { passedOn.push_back(message); }
    // Delivers a message as the system would: through the form's window procedure.
    void Send(platform::Message message);

    FakeApplication& application;
    platform::FormDesign design;
    // Its onClose is the one closing runs, as the test has it then.
    platform::FormEvents events;
    int left;
    int top;
    int width;
    int height;
    // A window manager that keeps the window from going further right than this.
    int maxLeft = INT_MAX;
    bool visible = false;
    // Where the stay-on-top band was last left or taken again; unset until a modal run.
    std::optional<bool> keptOnTop;
    int shows = 0;
    FakeLabel* label = nullptr; // the first one
    std::vector<std::unique_ptr<FakeLabel>> labels;
    std::vector<platform::ButtonDesign> buttons;
    std::vector<platform::PictureDesign> pictures;
    // The buttons and pictures, owned as the labels are.
    std::vector<std::unique_ptr<platform::Control>> controls;
    platform::PopupMenu* popupMenu = nullptr;
    // What the user does while the form is shown modally; the run then ends, with the result it
    // was given (EndModal) or mrCancel.
    std::function<void()> whileModal;
    int modalRuns = 0;
    std::vector<platform::Message> passedOn;

private:
    void Appear() override;
    Rect PrimaryScreen() const override;
    void RunModal() override;
};

class FakeMenu : public platform::PopupMenu {
public:
    explicit FakeMenu(std::vector<platform::MenuItemDesign> menuItems) : items(std::move(menuItems)) {}
    void Popup(Point at) override { popups.push_back(at); }
    // Chooses the item with this caption, as the user would in the open menu.
    void Choose(FakeApplication& application, std::string_view caption);

    std::vector<platform::MenuItemDesign> items;
    std::vector<Point> popups;
};

class FakeApplication : public platform::ApplicationBase {
public:
    // A test that says what the user does in the message loop is failed when the loop never ran.
    ~FakeApplication() override;
    void SetTitle(std::string_view value) override { title = value; }
    std::string ExeName() const override { return exeName; }
    void RemoveTaskbarButton() override { taskbarButtonRemoved = true; }
    void Run() override;
    void ProcessMessages() override;
    void ShowErrorBox(std::string_view text) override;
    std::unique_ptr<platform::Timer> CreateTimer(unsigned intervalMs, std::function<void()> onTimer) override;
    std::unique_ptr<platform::InstanceGuard> ClaimInstance() override;
    bool TaskbarComesAndGoes() const override { return taskbarComesAndGoes; }
    std::uint64_t TickCount() const override { return tickCount; }
    std::uintptr_t FindTaskbar() override { return taskbar ? 1 : 0; }
    std::optional<TaskbarPosition> QueryTaskbarPosition(std::uintptr_t) override;
    std::string TaskbarFailureText(platform::TaskbarFailure failure) const override {
        return failure == platform::TaskbarFailure::NotFound ? NoTaskbarText : TaskbarRefusedText;
    }
    std::unique_ptr<platform::PopupMenu>
    CreatePopupMenu(std::vector<platform::MenuItemDesign> items) override;
    bool NotifyIcon(platform::NotifyAction action, const platform::NotifyIconData& data) override;
    std::uint32_t TaskbarCreatedMessage() const override { return TaskbarCreated; }
    Point CursorPos() const override { return cursor; }
    // Seconds since the epoch, as the moment stands.
    std::string DateTimeText(std::chrono::system_clock::time_point moment) const override {
        std::string text = "@";
        text += std::to_string(
            std::chrono::duration_cast<std::chrono::seconds>(moment.time_since_epoch()).count());
        return text;
    }
    void ShellOpen(std::string_view address) override { opened.emplace_back(address); }
    std::unique_ptr<platform::Registry> CreateRegistry(std::uint32_t access) override;
    std::string CommandLineFor(std::string_view executablePath) const override {
        return std::string("<").append(executablePath).append(">");
    }

    static constexpr std::uint32_t TaskbarCreated = 0xC123;
    static constexpr const char* NoTaskbarText = "There is no taskbar";
    static constexpr const char* TaskbarRefusedText = "The taskbar would not say where it is";

    // Delivers one tick of every running timer, as the platform's loop does.
    void Tick();
    // Runs what has been posted, as the platform's loop does once the current handler returns.
    void RunPosted();
    FakeForm* Main() const { return static_cast<FakeForm*>(MainForm()); }
    FakeForm* FormAt(std::size_t index) const { return static_cast<FakeForm*>(Forms().at(index)); }

    // What the test sets up.
    std::string exeName = "C:\\Tools\\velmora3.exe";
    std::uint64_t tickCount = 0;
    bool anotherCopyRuns = false;
    std::optional<std::string> timerFailure;
    // The creation of every form after the first fails with this.
    std::optional<std::string> laterFormFailure;
    Rect screen{0, 0, 800, 600};
    std::optional<TaskbarPosition> taskbar = TaskbarPosition{
        TaskbarEdge::Bottom, {0, 570, 800, 600}, {0, 570, 800, 600}, {0, 0, 800, 600}, {0, 0, 800, 570}};
    bool taskbarQueryRefused = false;
    bool taskbarComesAndGoes = false;
    bool trayRefuses = false;
    // A notification area that takes the icon only when the test sets iconShown.
    bool trayTakesLate = false;
    // Every write is refused, the registry telling this of it.
    std::optional<std::string> registryWriteFailure;
    Point cursor{640, 590};
    // Runs at every turn of the message pump, with the turn's number (1 for the first).
    std::function<void(int)> onPump;
    // What the user does while the message loop runs.
    std::function<void()> whileRunning;
    // What goes on while an error box is open (its own loop delivers ticks), with the box's text.
    std::function<void(const std::string&)> whileErrorBox;

    // What the program did.
    std::string title;
    bool taskbarButtonRemoved = false;
    bool instanceClaimed = false;
    bool running = false;
    int loops = 0; // message loops run
    int ticks = 0;
    int pumps = 0;
    // Where the main form was at each turn of the pump.
    std::vector<Point> trail;
    std::vector<std::string> errorBoxes;
    int errorBoxesOpen = 0;
    int mostErrorBoxesOpen = 0;
    std::vector<std::string> opened;
    FakeMenu* menu = nullptr; // the last one created
    struct IconCall {
        platform::NotifyAction action;
        platform::NotifyIconData data;
    };
    std::vector<IconCall> iconCalls;
    // The registry: values by key, then by name.
    std::map<std::string, std::map<std::string, std::string>> registry;
    std::vector<std::uint32_t> registryAccess;
    int registriesOpen = 0;
    bool iconShown = false;

    struct TimerSlot {
        unsigned intervalMs;
        std::function<void()> onTimer;
    };
    std::vector<TimerSlot*> timers;

private:
    std::unique_ptr<platform::FormBase> NewForm(const platform::FormDesign& design,
                                                platform::FormEvents events) override;
    // The fake's loop runs what was posted in RunPosted.
    void WakeForPosted() override {}
    void WakeForTerminate() override {}
};

} // namespace velmora::fake
