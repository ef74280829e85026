# The program's embedded resources: the three JetBrains Mono faces (taken from Debian's
# fonts-jetbrains-mono package at build time), the theme backgrounds, the logo and a note on the fonts.
# Included by the root CMakeLists.txt once the Orvantis target exists.

set(ORVANTIS_FONT_SEARCH_PATHS
    /usr/share/fonts/truetype/jetbrains-mono
    /usr/share/fonts/truetype
    /usr/share/fonts
    /usr/local/share/fonts)

set(ORVANTIS_FONT_FILES)
foreach(weight Regular Bold Light)
    find_file(ORVANTIS_FONT_${weight} "JetBrainsMono-${weight}.ttf"
        PATHS ${ORVANTIS_FONT_SEARCH_PATHS}
        PATH_SUFFIXES jetbrains-mono truetype/jetbrains-mono
        NO_DEFAULT_PATH)
    if(NOT ORVANTIS_FONT_${weight})
        message(FATAL_ERROR "JetBrainsMono-${weight}.ttf not found: install the fonts-jetbrains-mono package")
    endif()
    list(APPEND ORVANTIS_FONT_FILES "${ORVANTIS_FONT_${weight}}")
endforeach()

# Resource names come from the file names: "JetBrainsMono-Bold.ttf" becomes JetBrainsMonoBold_ttf,
# "technobg.svg" technobg_svg.
set(ORVANTIS_RESOURCE_FILES
    ${ORVANTIS_FONT_FILES}
    "${CMAKE_CURRENT_LIST_DIR}/halloweenbg.svg"
    "${CMAKE_CURRENT_LIST_DIR}/christmasbg.svg"
    "${CMAKE_CURRENT_LIST_DIR}/technobg.svg"
    "${CMAKE_CURRENT_LIST_DIR}/dnbbg.svg"
    "${CMAKE_CURRENT_LIST_DIR}/hiphopbg.svg"
    "${CMAKE_CURRENT_LIST_DIR}/synthwavebg.svg"
    "${CMAKE_CURRENT_LIST_DIR}/kalventrabg.svg"
    "${CMAKE_CURRENT_LIST_DIR}/logoicon.svg"
    "${CMAKE_CURRENT_LIST_DIR}/README.md")

juce_add_binary_data(OrvantisResources NAMESPACE BinaryData HEADER_NAME BinaryData.h
    SOURCES ${ORVANTIS_RESOURCE_FILES})

# The generated code depends only on the list of inputs; make an edited picture regenerate it too.
add_custom_command(OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_OrvantisResources/JuceLibraryCode/BinaryData1.cpp"
    APPEND DEPENDS ${ORVANTIS_RESOURCE_FILES})

# The shared code goes into the VST3 module as well.
set_target_properties(OrvantisResources PROPERTIES POSITION_INDEPENDENT_CODE TRUE)

# Public, so that the tests, which link the shared code, see BinaryData.h too.
target_link_libraries(Orvantis PUBLIC OrvantisResources)
