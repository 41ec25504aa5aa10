/*
 * Keeps the process-wide code page that ModelText reads. Until SetModelTextCodePage gives one, or
 * when the stream calls for no conversion, model bytes pass through unchanged.
 */
#include "cli/text/model_text.h"

namespace {

std::optional<CCodePage> g_modelTextCodePage;
bool g_bModelTextCodePageNamed = false;

}  // namespace

void SetModelTextCodePage(std::optional<CCodePage> codePage, bool named)
{
    g_modelTextCodePage = codePage;
    g_bModelTextCodePageNamed = named;
}

std::string ModelText(Stream stream, std::string_view bytes)
{
    if (g_modelTextCodePage && (g_bModelTextCodePageNamed || IsWideConsole(stream)))
        return g_modelTextCodePage->ToUtf8(bytes);
    return std::string(bytes);
}
