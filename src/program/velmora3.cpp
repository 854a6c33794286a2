#include "program/velmora3.hpp"

#include "program/f_about.hpp"
#include "program/vlmr3_unit.hpp"

namespace velmora {

int velmora3(platform::Application& Application) {
    Application.SetTitle("Vemora Mini 3");
    TFormMain FormMain(Application);
    if (!FormMain.JvAppInstances1)
        return 0;
    platform::Dispatch(Application, [&] { FormMain.FormCreate(); });
    TAboutBox AboutBox(Application);
    FormMain.AboutBox = &AboutBox;
    Application.Run();
    return 0;
}

} // namespace velmora
