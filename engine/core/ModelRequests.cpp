// Models, their registration and code, and business processes.

#include "engine/core/RequestFamilies.h"

#include <algorithm>

namespace
{

std::string trimmed(const std::string &text)
{
    const char *blanks = " \t\r\n";
    std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Hands each line to take, split at CR LF or a lone LF, until take returns false; a final
// line break adds no empty line, so a fetched, edited and saved script keeps its length.
// The lines are views into code: a script of megabytes is not copied line by line.
template <typename Take> void forEachCodeLine(const std::string &code, Take take)
{
    std::string_view text(code);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::size_t cut = end > start && text[end - 1] == '\r' ? end - 1 : end;
        if (!take(text.substr(start, cut - start)))
            return;
        start = end + 1;
    }
}

// The script's first line that is neither empty nor a "//" comment names the model:
// the text before its first ":".
std::string modelNameFromScript(const std::string &script)
{
    std::string name;
    forEachCodeLine(script, [&name](std::string_view line) {
        std::string text = trimmed(std::string(line));
        if (text.empty() || text.starts_with("//"))
            return true;
        name = trimmed(text.substr(0, text.find(':')));
        return false;
    });
    return name;
}

bool holdsEndMarkLine(const std::string &script)
{
    bool found = false;
    forEachCodeLine(script, [&found](std::string_view line) {
        found = line == "\x04";
        return !found;
    });
    return found;
}

Model *namedModel(RequestContext &ctx, Reply &refused)
{
    const std::string &name = ctx.arg("sysModelName");
    Model *model = ctx.state.findModel(name);
    if (!model)
        refused = refusal("No model named '" + name + "'");
    return model;
}

Reply setModelState(RequestContext &ctx, const char *state)
{
    Reply refused;
    Model *model = namedModel(ctx, refused);
    if (!model)
        return refused;
    model->state = state;
    return success();
}

void installModel(
    EngineState &state, const std::string &name, const std::string &file, const std::string &code)
{
    Model model;
    model.name = name;
    model.file = file;
    model.state = "Active";
    model.code = code;
    state.models.push_back(std::move(model));
    // A process of that name may be left from a deleted model: it takes the new one back
    // rather than appearing twice in the process tree.
    auto process = std::find_if(state.processes.begin(), state.processes.end(),
        [&](const BusinessProcess &p) { return p.name == name; });
    if (process == state.processes.end())
        state.processes.push_back({ name, { name } });
    else if (std::find(process->models.begin(), process->models.end(), name)
        == process->models.end())
        process->models.push_back(name);
}

} // namespace

Reply registerTransaction(RequestContext &ctx)
{
    const std::string &file = ctx.arg("sysFileName");
    const std::string &script = ctx.arg("sysData");
    if (file.empty())
        return refusal("Empty file name");
    if (script.empty())
        return refusal("Empty transaction script");
    std::string name = modelNameFromScript(script);
    if (name.empty())
        name = file;
    // A reply value that is the lone byte 04 reads as the end mark and cuts the reply short,
    // so a model name or code line like that would spoil every later model list or code fetch.
    if (name == "\x04" || holdsEndMarkLine(script))
        return refusal("Transaction script holds the end mark as a line or model name");
    if (Model *byFile = ctx.state.findModelByFile(file))
        byFile->code = script;
    else if (Model *byName = ctx.state.findModel(name))
        byName->code = script;
    else
        installModel(ctx.state, name, file, script);
    Reply reply = success();
    if (ctx.arg("sysInstall") != "True")
        reply.note = "sysInstall '" + ctx.arg("sysInstall") + "' taken as True";
    reply.withheld = ctx.state.settings.strictReply && ctx.arg("sysReply") != "True";
    return reply;
}

Reply listModels(RequestContext &ctx)
{
    Reply reply = success();
    for (std::size_t i = 0; i < ctx.state.models.size(); ++i) {
        const Model &m = ctx.state.models[i];
        reply.message.set(numberedKey("sysModelName", i), m.name);
        reply.message.set(numberedKey("sysModelFile", i), m.file);
        reply.message.set(numberedKey("sysModelState", i), m.state);
        reply.message.set(numberedKey("sysModelTimesRun", i), std::to_string(m.timesRun));
    }
    return reply;
}

Reply activateModel(RequestContext &ctx)
{
    return setModelState(ctx, "Active");
}

Reply suspendModel(RequestContext &ctx)
{
    return setModelState(ctx, "Suspended");
}

Reply deleteModel(RequestContext &ctx)
{
    Reply refused;
    Model *model = namedModel(ctx, refused);
    if (!model)
        return refused;
    std::string name = model->name;
    if (model->state == "Active")
        return refusal("Model '" + name + "' is active; suspend it before deleting");
    std::erase_if(ctx.state.models, [&](const Model &m) { return m.name == name; });
    for (BusinessProcess &process : ctx.state.processes)
        std::erase(process.models, name);
    return success();
}

Reply listBizProcs(RequestContext &ctx)
{
    Reply reply = success();
    for (std::size_t i = 0; i < ctx.state.processes.size(); ++i) {
        const BusinessProcess &process = ctx.state.processes[i];
        std::string stem = numberedKey("BizProcName", i);
        reply.message.set(stem, process.name);
        for (std::size_t j = 0; j < process.models.size(); ++j)
            reply.message.set(numberedKey(stem + "ModelName", j), process.models[j]);
    }
    return reply;
}

Reply getTransCode(RequestContext &ctx)
{
    const std::string &name = ctx.arg("sysTransName");
    const Model *model = name.empty() ? nullptr : ctx.state.findModel(name);
    if (!model)
        return refusal("No model named '" + name + "'");
    Reply reply = success();
    std::size_t index = 0;
    forEachCodeLine(model->code, [&](std::string_view line) {
        reply.message.set(numberedKey("sysTextLine", index++), std::string(line));
        return true;
    });
    reply.message.set("sysFileName", model->file);
    return reply;
}

std::size_t transCodeWorkingBytes(EngineState &state, const SocketMsg &request)
{
    // Each line becomes a map entry (its node, key and value each a block of the allocator's)
    // and then part of the encoded reply, beside the map until the map is freed.
    constexpr std::size_t EntryBytes = 200;
    const Model *model = state.findModel(request.value("sysTransName"));
    if (!model)
        return 0;
    auto lines = static_cast<std::size_t>(std::count(model->code.begin(), model->code.end(), '\n'));
    return (lines + 1) * EntryBytes + 2 * model->code.size();
}
