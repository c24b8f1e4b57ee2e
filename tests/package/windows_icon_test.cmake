# Reads the Windows icon ICON and checks that it holds each of SIZES, in that order, as
# 32-bit images (with their alpha channel), each stored as a bitmap or a PNG.
cmake_minimum_required(VERSION 3.25)

file(READ ${ICON} hex HEX)
# A little-endian number of `bytes` bytes at byte `offset`.
function(read_number offset bytes result)
    set(value 0)
    math(EXPR last "${bytes} - 1")
    foreach(index RANGE ${last} 0 -1)
        math(EXPR at "(${offset} + ${index}) * 2")
        string(SUBSTRING "${hex}" ${at} 2 byte)
        math(EXPR value "${value} * 256 + 0x${byte}")
    endforeach()
    set(${result} ${value} PARENT_SCOPE)
endfunction()

read_number(2 2 type)
read_number(4 2 count)
list(LENGTH SIZES expected)
if(NOT type EQUAL 1 OR NOT count EQUAL expected)
    message(FATAL_ERROR "${ICON}: type ${type} with ${count} images, expected an icon of ${expected}")
endif()
set(index 0)
foreach(size ${SIZES})
    math(EXPR entry "6 + 16 * ${index}")
    read_number(${entry} 1 width)
    math(EXPR at "${entry} + 6")
    read_number(${at} 2 bits)
    math(EXPR at "${entry} + 12")
    read_number(${at} 4 offset)
    read_number(${offset} 4 header)
    math(EXPR at "${offset} + 14")
    read_number(${at} 2 imageBits)
    # 0x474E5089 is a PNG's signature read as a number.
    if(NOT width EQUAL size OR NOT bits EQUAL 32
            OR NOT (header EQUAL 40 AND imageBits EQUAL 32 OR header EQUAL 0x474E5089))
        message(FATAL_ERROR "${ICON}: image ${index} is ${width} px at ${bits} bits "
            "(header ${header}, ${imageBits} bits), expected ${size} px at 32 bits")
    endif()
    math(EXPR index "${index} + 1")
endforeach()
