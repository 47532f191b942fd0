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

// Lines split at CR LF or a lone LF; a final line break adds no empty line, so a fetched,
// edited and saved script keeps its length.
std::vector<std::string> codeLines(const std::string &code)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < code.size()) {
        std::size_t end = code.find('\n', start);
        if (end == std::string::npos)
            end = code.size();
        std::size_t cut = end > start && code[end - 1] == '\r' ? end - 1 : end;
        lines.push_back(code.substr(start, cut - start));
        start = end + 1;
    }
    return lines;
}

// The script's first line that is neither empty nor a "//" comment names the model:
// the text before its first ":".
std::string modelNameFromScript(const std::string &script)
{
    for (const std::string &line : codeLines(script)) {
        std::string text = trimmed(line);
        if (text.empty() || text.starts_with("//"))
            continue;
        return trimmed(text.substr(0, text.find(':')));
    }
    return {};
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
    std::vector<std::string> lines = codeLines(script);
    if (name == "\x04" || std::find(lines.begin(), lines.end(), "\x04") != lines.end())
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
    std::vector<std::string> lines = codeLines(model->code);
    for (std::size_t i = 0; i < lines.size(); ++i)
        reply.message.set(numberedKey("sysTextLine", i), lines[i]);
    reply.message.set("sysFileName", model->file);
    return reply;
}
