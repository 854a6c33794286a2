/*
 * Keeps the state that the forms and the message loop share: non-owning form pointers, the modal
 * form, the queue of posted handlers and the end flag. CreateForm registers a form and gives its
 * ownership to the caller; the form's destructor takes it off the list, so the application must
 * outlive its forms. ShowModal runs inside a ModalScope until ModalRunOver sees a result or the
 * program's end.
 */
#include "platform/application_base.hpp"

#include <string>
#include <utility>

namespace velmora::platform {

std::unique_ptr<Form> ApplicationBase::CreateForm(const FormDesign& design, FormEvents events) {
    std::unique_ptr<FormBase> form = NewForm(design, std::move(events));
    // The flag, not the pointer, decides: m_mainForm is null again once the main form is
    // destroyed.
    if (!std::exchange(m_mainFormCreated, true))
        m_mainForm = form.get();
    m_forms.push_back(form.get());
    return form;
}

void ApplicationBase::Terminate() {
    m_terminated = true;
    WakeForTerminate();
}

void ApplicationBase::Post(std::function<void()> handler) {
    m_posted.push_back(std::move(handler));
    WakeForPosted();
}

void ApplicationBase::ShowMainFormAtStart() {
    if (m_showMainForm && m_mainForm)
        Dispatch(*this, [this] { m_mainForm->Show(); });
}

bool ApplicationBase::RunNextPosted() {
    // A wake can find nothing, since destroying the main form clears the queue.
    if (m_posted.empty())
        return false;
    // Taken off the queue before it runs, so a nested loop inside the handler goes on with the
    // next one.
    const std::function<void()> handler = std::move(m_posted.front());
    m_posted.pop_front();
    Dispatch(*this, handler);
    return true;
}

ApplicationBase::ModalScope::ModalScope(ApplicationBase& application, FormBase& form)
    : m_application(application), m_previous(std::exchange(application.m_modalForm, &form)) {
    form.m_modalResult = 0;
    for (FormBase* other : application.m_forms) {
        if (other != &form)
            other->KeepOnTop(false);
    }
}

ApplicationBase::ModalScope::~ModalScope() {
    m_application.m_modalForm = m_previous;
    // A nested run, with m_previous set, leaves the other forms out of their band for the outer
    // run.
    if (!m_previous) {
        for (FormBase* form : m_application.m_forms)
            form->KeepOnTop(true);
    }
}

FormBase::FormBase(ApplicationBase& application, FormPosition position, std::function<void()> onClose)
    : m_application(application), m_position(position), m_onClose(std::move(onClose)) {}

FormBase::~FormBase() {
    // What was posted is the program's, which goes with its main form.
    if (m_application.m_mainForm == this) {
        m_application.m_mainForm = nullptr;
        m_application.m_posted.clear();
    }
    std::erase(m_application.m_forms, this);
}

void FormBase::Show() {
    if (!std::exchange(m_shownBefore, true) && m_position == FormPosition::ScreenCenter) {
        const Rect screen = PrimaryScreen();
        // On a screen from 0 to 1920, a form 302 wide gets left 0 + (1920 - 302) / 2 = 809.
        SetLeft(screen.left + (screen.right - screen.left - Width()) / 2);
        SetTop(screen.top + (screen.bottom - screen.top - Height()) / 2);
    }
    Appear();
}

int FormBase::ShowModal() {
    if (Visible())
        throw Error(std::string(VisibleModalError));
    {
        const ApplicationBase::ModalScope modal(m_application, *this);
        Show();
        RunModal();
    }
    Hide();
    // A run the program's end cut short is cancelled.
    return m_modalResult ? m_modalResult : mrCancel;
}

bool FormBase::ModalRunOver() const {
    return m_modalResult != 0 || m_application.Terminated();
}

void FormBase::Close() {
    if (m_onClose)
        m_onClose();
    // Tested before the modal case: a main form shown modally ends the program, and its run
    // returns mrCancel for want of a result.
    if (m_application.IsMainForm(*this))
        m_application.Terminate();
    else if (m_application.ModalForm() == this)
        m_modalResult = mrCancel;
    else
        Hide();
}

} // namespace velmora::platform
