/*
 * Keeps one process-wide set of prompt callbacks and passes each question on to its entry. The
 * Prompt functions go through Ask, which tests the entry before calling it, so an empty
 * std::function is never invoked and the answer then stays as the caller filled it.
 */
#include "app/mainwindow/layer_prompts.h"

#include <QtGlobal>

#include <atomic>
#include <utility>

namespace {

NLayerPrompts& Prompts()
{
    static NLayerPrompts prompts;
    return prompts;
}

template <class F>
bool Installed(const F& f, std::atomic<bool>& reported, const char* name)
{
    if (f) return true;
    // exchange returns the flag's old value, so only the first miss warns; each prompt has its own
    // flag, and one missing entry does not silence another.
    if (!reported.exchange(true))
        qWarning("The %s prompt is used but was never installed; its command does nothing", name);
    return false;
}

template <class F, class... A>
bool Ask(const F& f, std::atomic<bool>& reported, const char* name, A... args)
{
    return Installed(f, reported, name) && f(args...);
}

std::atomic<bool> g_expand{false}, g_border{false}, g_merge{false}, g_rotate{false}, g_frame{false};

} // namespace

NLayerPrompts SetLayerPrompts(NLayerPrompts prompts) { return std::exchange(Prompts(), std::move(prompts)); }

bool PromptExpand(bool contract, NExpandAnswer* answer)
{
    return Ask(Prompts().expand, g_expand, "selection grow", contract, answer);
}

bool PromptBorder(NBorderAnswer* answer)
{
    return Ask(Prompts().border, g_border, "selection border", answer);
}

bool PromptMergeAll(NMergeAllAnswer* answer)
{
    return Ask(Prompts().mergeAll, g_merge, "merge all layers", answer);
}

bool PromptRotate(double* degrees) { return Ask(Prompts().rotate, g_rotate, "layer rotation", degrees); }

bool PromptFrameLine(NFrameLineAnswer* answer)
{
    return Ask(Prompts().frameLine, g_frame, "frame material property", answer);
}
