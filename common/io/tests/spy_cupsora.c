/* A CUPS helpers framework that writes what happens to it into the file
   named by VORNA_SPY_CUPSORA_LOG: "load" and "unload" when the loader maps
   and unmaps it, and every call with its arguments. */

#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define SPY_EXPORT __attribute__((visibility("default")))

static void note(const char* format, ...)
{
    const char* path = getenv("VORNA_SPY_CUPSORA_LOG");
    FILE* log = path != NULL ? fopen(path, "a") : NULL;
    if (log == NULL) {
        return;
    }
    va_list arguments;
    va_start(arguments, format);
    vfprintf(log, format, arguments);
    va_end(arguments);
    fputc('\n', log);
    fclose(log);
}

__attribute__((constructor)) static void loaded(void)
{
    note("load");
}

__attribute__((destructor)) static void unloaded(void)
{
    note("unload");
}

SPY_EXPORT void CupsoraSeparateServerAddress(const char* queue, char* queuePart, char* serverPart)
{
    note("CupsoraSeparateServerAddress(%s)", queue);
    strcpy(queuePart, "spy-queue");
    strcpy(serverPart, "spy-server");
}

SPY_EXPORT int32_t CupsoraGetUri(const char* queue, char* uri)
{
    note("CupsoraGetUri(%s)", queue);
    strcpy(uri, "socket://spy");
    return 7;
}

SPY_EXPORT int32_t CupsoraGetInterfaceTypeFromUri(const char* uri, int16_t* type)
{
    note("CupsoraGetInterfaceTypeFromUri(%s)", uri);
    *type = 14;
    return -192;
}

/* A state beyond 16 bits shows that the caller keeps only the low ones. */
SPY_EXPORT int32_t CupsoraGetStatus(const char* queue, char* message)
{
    note("CupsoraGetStatus(%s)", queue);
    strcpy(message, "spy message");
    return 0x10004;
}

SPY_EXPORT int32_t CupsoraGetStatusRequest(const char* queue, char* message)
{
    note("CupsoraGetStatusRequest(%s)", queue);
    strcpy(message, "[idle]");
    return -2;
}

SPY_EXPORT void CupsoraSeparateAddress(const char* uri, int16_t type, char* first, char* second, char* third)
{
    note("CupsoraSeparateAddress(%s,%d)", uri, type);
    strcpy(first, "1");
    strcpy(second, "2");
    strcpy(third, "3");
}

SPY_EXPORT int32_t CupsoraGetModelName(const char* queue, char* name)
{
    note("CupsoraGetModelName(%s)", queue);
    name[0] = '\0';
    return -192;
}
