#include "program/velmora3.hpp"

#include "program/vlmr3_unit.hpp"

namespace velmora {

int velmora3(platform::Application& Application) {
    // "Vemora", not the tip's "Velmora": the title users have always seen on the error boxes and the
    // application window, kept as it is.
    Application.SetTitle("Vemora Mini 3");
    TFormMain FormMain(Application);
    if (!FormMain.JvAppInstances1)
        return 0;
    platform::Dispatch(Application, [&] { FormMain.FormCreate(); });
    FormMain.AboutBox.emplace(Application);
    Application.Run();
    return 0;
}

} // namespace velmora
