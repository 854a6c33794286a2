#pragma once

// What the application and form objects do alike on every platform: the main form, the form run
// modally, the handlers posted to the message loop, the loop's end and what closing a form does.
// A platform adds its windows and its loop through the few hooks below; the test fake uses the
// same rules.

#include "platform/platform.hpp"

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace velmora::platform {

class FormBase;

class ApplicationBase : public Application {
public:
    void SetShowMainForm(bool show) final { m_showMainForm = show; }
    std::unique_ptr<Form> CreateForm(const FormDesign& design, FormEvents events) final;

    // The main form while it exists; a form created after it has gone is never the main form.
    FormBase* MainForm() const { return m_mainForm; }
    bool IsMainForm(const FormBase& form) const { return &form == m_mainForm; }
    // The forms that exist, in the order they were created.
    const std::vector<FormBase*>& Forms() const { return m_forms; }
    // The form shown modally, if one is.
    FormBase* ModalForm() const { return m_modalForm; }

    // Ends the message loop, however deeply nested the caller is.
    void Terminate();
    bool Terminated() const { return m_terminated; }

    // Runs a handler from the message loop, after the current one has returned.
    void Post(std::function<void()> handler);

protected:
    // As the loop starts: the main form shown, unless the program said not to.
    void ShowMainFormAtStart();
    // Runs the handler posted first; false when none is waiting.
    bool RunNextPosted();
    // The system has ended the loop itself (a quit message): nothing more to ask of it.
    void LoopEnded() { m_terminated = true; }

private:
    friend class FormBase;

    // While it lives, a form is shown modally with no result yet: the other forms leave the
    // stay-on-top band, and take their place in it again when the outermost modal run ends.
    class ModalScope {
    public:
        ModalScope(ApplicationBase& application, FormBase& form);
        ModalScope(const ModalScope&) = delete;
        ModalScope& operator=(const ModalScope&) = delete;
        ~ModalScope();

    private:
        ApplicationBase& m_application;
        FormBase* m_previous;
    };

    virtual std::unique_ptr<FormBase> NewForm(const FormDesign& design, FormEvents events) = 0;
    // Has the loop call RunNextPosted, once for each call.
    virtual void WakeForPosted() = 0;
    // Has every loop that waits for the system (the platform's own ones included) return.
    virtual void WakeForTerminate() = 0;

    bool m_showMainForm = true;
    bool m_mainFormCreated = false;
    FormBase* m_mainForm = nullptr;
    std::vector<FormBase*> m_forms;
    FormBase* m_modalForm = nullptr;
    std::deque<std::function<void()>> m_posted;
    bool m_terminated = false;
};

class FormBase : public Form {
public:
    ~FormBase() override;

    // A form that opens centred (FormPosition::ScreenCenter) is placed on the primary screen the
    // first time it is shown; then the platform shows it.
    void Show() final;
    // Refuses a visible form; else shows it as the modal one (ModalScope), runs it until it has
    // its result or the program ends, hides it and returns the result.
    int ShowModal() final;
    // Runs onClose; then closing the main form ends the loop, closing the form shown modally ends
    // its run with mrCancel, and closing any other form hides it.
    void Close() final;
    // Ends the form's modal run with this result (a button, or the close box).
    void EndModal(int result) { m_modalResult = result; }
    // While another form is modal, a stay-on-top form leaves its band.
    virtual void KeepOnTop(bool onTop) = 0;

protected:
    FormBase(ApplicationBase& application, FormPosition position, std::function<void()> onClose);

    // The modal run has its result, or the program is ending.
    bool ModalRunOver() const;

private:
    friend class ApplicationBase::ModalScope;

    // The platform's steps. Puts the window on the screen, raised to the top of its band (Show).
    virtual void Appear() = 0;
    // The primary screen, in screen pixels.
    virtual Rect PrimaryScreen() const = 0;
    // Once the form is shown as the modal one: handles the system's messages until ModalRunOver(),
    // or until the system has taken the form off the screen itself.
    virtual void RunModal() = 0;

    ApplicationBase& m_application;
    FormPosition m_position;
    std::function<void()> m_onClose;
    bool m_shownBefore = false;
    int m_modalResult = 0;
};

} // namespace velmora::platform
