# Resources of the Windows programs that are made at build time.

# quorvel_add_windows_icon(<target> OUTPUT <file.ico>)
# Renders resources/quorvel.svg at 128, 64, 48, 32, 24 and 16 pixels (16 from the simpler
# resources/quorvel-small.svg when there is one) and packs them, 32 bits with alpha, into one
# .ico; <target> builds it. Needs rsvg-convert (librsvg2-bin) and ImageMagick.
function(quorvel_add_windows_icon target)
    cmake_parse_arguments(PARSE_ARGV 1 ICON "" "OUTPUT" "")
    find_program(QUORVEL_RSVG_CONVERT rsvg-convert REQUIRED)
    find_program(QUORVEL_IMAGEMAGICK NAMES magick convert REQUIRED)
    set(drawing ${PROJECT_SOURCE_DIR}/resources/quorvel.svg)
    set(smallDrawing ${PROJECT_SOURCE_DIR}/resources/quorvel-small.svg)
    get_filename_component(folder ${ICON_OUTPUT} DIRECTORY)
    set(depends ${drawing})
    if(EXISTS ${smallDrawing})
        list(APPEND depends ${smallDrawing})
    endif()
    # A drawing added later changes which sources the icon is made from.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources)
    set(images)
    set(commands)
    foreach(size 128 64 48 32 24 16)
        set(source ${drawing})
        if(size EQUAL 16 AND EXISTS ${smallDrawing})
            set(source ${smallDrawing})
        endif()
        set(image ${folder}/quorvel-icon-${size}.png)
        list(APPEND images ${image})
        list(APPEND commands COMMAND ${QUORVEL_RSVG_CONVERT} --width ${size} --height ${size}
            --format png --output ${image} ${source})
    endforeach()
    add_custom_command(OUTPUT ${ICON_OUTPUT}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
        ${commands}
        # Every image at 32 bits with its alpha channel, whatever colours it happens to use.
        COMMAND ${QUORVEL_IMAGEMAGICK} ${images} -type TrueColorAlpha ${ICON_OUTPUT}
        DEPENDS ${depends}
        COMMENT "Rendering the Windows icon"
        VERBATIM)
    add_custom_target(${target} ALL DEPENDS ${ICON_OUTPUT})
endfunction()

# The application manifest (Common Controls 6, per-monitor DPI awareness v2) as an object
# library: a program links it with target_link_libraries(... PRIVATE quorvel_manifest).
function(quorvel_add_windows_manifest target)
    set(QUORVEL_MANIFEST_FILE ${PROJECT_BINARY_DIR}/resources/quorvel.manifest)
    configure_file(${PROJECT_SOURCE_DIR}/resources/quorvel.manifest.in ${QUORVEL_MANIFEST_FILE} @ONLY)
    configure_file(${PROJECT_SOURCE_DIR}/resources/quorvel-manifest.rc.in
        ${PROJECT_BINARY_DIR}/resources/quorvel-manifest.rc @ONLY)
    add_library(${target} OBJECT ${PROJECT_BINARY_DIR}/resources/quorvel-manifest.rc)
endfunction()
