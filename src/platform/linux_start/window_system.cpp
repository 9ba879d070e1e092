#include "window_system.h"

#include <QByteArray>
#include <QtGlobal>
#include <climits>
#include <cstdlib>

#include "peer_probe.h"

namespace {

using peer_probe::Answer;

std::string Env(const char* name) { return qgetenv(name).toStdString(); }

WindowSystemChoice Choose(const std::string& chosenPlatform, const std::string& chosenDisplay,
                          peer_probe::Compositor& compositor) {
    const std::string platform = chosenPlatform.empty() ? Env("QT_QPA_PLATFORM") : chosenPlatform;
    const bool userChose = !platform.empty();
    const std::string display = chosenDisplay.empty() ? Env("DISPLAY") : chosenDisplay;
    const std::string wayland = Env("WAYLAND_DISPLAY");
    // A connection handed over can be taken by one client only: Qt's.
    const bool canAskWayland = !wayland.empty() && !qEnvironmentVariableIsSet("WAYLAND_SOCKET");

    const std::string handedOver = Env("WAYLAND_SOCKET");
    if (!handedOver.empty() && (!userChose || platform.starts_with("wayland"))) {
        char* end = nullptr;
        const long fd = std::strtol(handedOver.c_str(), &end, 10);
        // Not a descriptor: Qt's Wayland plugin fails at once.
        if (end == handedOver.c_str() || *end || fd < 0 || fd > INT_MAX) return {};
        // Whether it frames windows is not asked (see HandedOverCompositor).
        compositor = {peer_probe::HandedOverCompositor(static_cast<int>(fd)), true};
        if (compositor.answer == Answer::silent) {
            const std::string why = "the Wayland compositor that handed over its connection does not answer";
            if (userChose || display.empty()) return {"cannot start: " + why, true, {}, {}};
            return {why + ": going to X11", false, display, "xcb"};
        }
    } else if (canAskWayland && (!userChose || platform.starts_with("wayland"))) {
        compositor = peer_probe::WaylandCompositor();
        if (compositor.answer == Answer::silent) {
            const std::string why = "the Wayland compositor at " + wayland + " does not answer";
            if (userChose || display.empty()) return {"cannot start: " + why, true, {}, {}};
            return {why + ": going to X11", false, display, "xcb"};
        }
        // Framed and placed by the desktop through its Xwayland, where it
        // answers; where it does not, Qt's own frame on Wayland.
        if (!userChose && compositor.answer == Answer::answers && !compositor.decorates && !display.empty()) {
            const Answer x = peer_probe::XServer(display);
            if (x == Answer::silent)
                return {"the X server at " + display + " does not answer: staying on Wayland", false, {}, "wayland"};
            return {{}, false, x == Answer::answers ? display : std::string(), "xcb"};
        }
    }
    if (display.empty() || (userChose && !platform.starts_with("xcb"))) return {};
    // Qt tries Wayland first where there is one, and X11 where it fails.
    const bool toX11 = userChose || compositor.answer != Answer::answers;
    // The root window is read only of a server that has answered the probe
    // (one the probe cannot reach, by a name it does not read, is Qt's).
    if (const Answer x = peer_probe::XServer(display); x != Answer::silent)
        return {{}, false, toX11 && x == Answer::answers ? display : std::string(), {}};
    const std::string why = "the X server at " + display + " does not answer";
    if (!userChose && compositor.answer == Answer::answers) return {why + ": going to Wayland", false, {}, "wayland"};
    return {"cannot start: " + why, true, {}, {}};
}

}  // namespace

WindowSystemChoice ChooseWindowSystem(const std::string& chosenPlatform, const std::string& chosenDisplay) {
    peer_probe::Compositor compositor{Answer::notProbed};
    WindowSystemChoice choice = Choose(chosenPlatform, chosenDisplay, compositor);
    choice.compositorLeavesFrames = compositor.answer == Answer::answers && !compositor.decorates;
    return choice;
}
