# Writes the installer's source OUTPUT from TEMPLATE with the autostart value the program writes in
# place of @VELMORA_RUN_KEY@, @VELMORA_RUN_NAME@ and @VELMORA_RUN_COMMAND@, as TOOL
# (tools/autostart_entry) prints them, in XML attribute text.
#   cmake -DTOOL=... -DTEMPLATE=... -DOUTPUT=... -P autostart_entry.cmake
# The command is the one for [INSTALLDIR]velmora3.exe, which Windows Installer makes the installed
# exe's path (the folder ends in a backslash). Quoting the placeholder gives the quoted path exactly:
# quoting escapes only quotes and the backslashes before one, and neither the placeholder nor a
# folder's name holds a quote.
file(READ ${TEMPLATE} text)
foreach(part key name command)
    set(arguments ${part})
    if(part STREQUAL command)
        list(APPEND arguments "[INSTALLDIR]velmora3.exe")
    endif()
    execute_process(COMMAND ${TOOL} ${arguments} OUTPUT_VARIABLE value COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX REPLACE "\n$" "" value "${value}")
    string(REPLACE "&" "&amp;" value "${value}")
    string(REPLACE "\"" "&quot;" value "${value}")
    string(REPLACE "<" "&lt;" value "${value}")
    string(REPLACE ">" "&gt;" value "${value}")
    string(TOUPPER ${part} placeholder)
    string(REPLACE "@VELMORA_RUN_${placeholder}@" "${value}" text "${text}")
endforeach()
file(WRITE ${OUTPUT} "${text}")
