/*
 * Builds a small dialog from constant designs: a picture, text labels, a clickable link and one
 * button. The constructor creates the form first, since the controls are added to it and belong to
 * it, and puts the address into the link last. PageAddress supplies both the text shown and the
 * page opened, so the two agree. Showing the dialog is left to whoever holds Window.
 */
#include "program/f_about.hpp"

#include "program/maker.h"

namespace velmora {

namespace {

// With ScreenCenter, the first Show replaces left and top, so these two do not decide where the
// box opens.
constexpr platform::FormDesign AboutBoxDesign{
    .caption = "About",
    .left = 623,
    .top = 418,
    .clientWidth = 302,
    .clientHeight = 147,
    .colour = platform::Colour::Window,
    .border = platform::BorderStyle::ToolWindow,
    .position = platform::FormPosition::ScreenCenter,
    .stayOnTop = false,
};

constexpr platform::FontDesign LabelFont{.face = "Verdana", .height = -11};

constexpr platform::PictureDesign ProgramIconDesign{.left = 8, .top = 8, .width = 65, .height = 57};
constexpr platform::LabelDesign ProductNameDesign{
    .left = 76, .top = 8, .caption = "Product Name: Velmora", .font = LabelFont};
constexpr platform::LabelDesign VersionDesign{
    .left = 76, .top = 28, .caption = "Version: 3", .font = LabelFont};
constexpr platform::LabelDesign CopyrightDesign{
    .left = 8, .top = 68, .caption = VELMORA_COPYRIGHT, .font = LabelFont};
// The caption is a placeholder until FormCreate sets the address. The address has no spaces, so
// the label widens from 15 to fit it as one word, and "Url:" stays on the line above.
constexpr platform::LabelDesign UrlDesign{
    .left = 8,
    .top = 84,
    .caption = "Url:",
    .font = {.face = "Tahoma", .height = -9, .underline = true},
    .width = 15,
    .wordWrap = true,
    .handCursor = true,
};
constexpr platform::ButtonDesign OKButtonDesign{.left = 124,
                                                .top = 116,
                                                .width = 49,
                                                .height = 21,
                                                .caption = "OK",
                                                .isDefault = true,
                                                .modalResult = platform::mrOk};
constexpr platform::LabelDesign AuthorDesign{
    .left = 76, .top = 48, .caption = "Author: " VELMORA_AUTHOR, .font = LabelFont};

} // namespace

std::string PageAddress() {
    return "http://" VELMORA_HOST "/morvisk_product.php?product=vlmr";
}

// The link's handler captures this, so the object must stay at the address where it was
// constructed. Members initialise in declaration order, which puts Window before the controls.
TAboutBox::TAboutBox(platform::Application& application)
    : Application(application), Window(application.CreateForm(AboutBoxDesign, {})),
      ProgramIcon(Window->AddPicture(ProgramIconDesign)),
      ProductName(Window->AddLabel(ProductNameDesign, {})), Version(Window->AddLabel(VersionDesign, {})),
      Copyright(Window->AddLabel(CopyrightDesign, {})),
      Url(Window->AddLabel(UrlDesign, [this] { UrlClick(); })), OKButton(Window->AddButton(OKButtonDesign)),
      Author(Window->AddLabel(AuthorDesign, {})) {
    // The About box sets itself up as the last step of its construction (the readout's form, whose
    // creation handler may be cut short by a missing taskbar, is set up by its caller instead).
    FormCreate();
}

void TAboutBox::FormCreate() {
    Url.SetCaption("Url: " + PageAddress());
}

void TAboutBox::UrlClick() {
    Application.ShellOpen(PageAddress());
}

} // namespace velmora
