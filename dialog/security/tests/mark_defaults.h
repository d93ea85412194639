#pragma once
// The defaults the dialog's shell hands the tiling model for new marks, as
// the tests make them: text marks named "Mark <number>" at 45 degrees.

#include <string>
#include <utility>
#include <vector>

#include "dialog/model/mark_models.h"

namespace mark_test {

inline dialog::model::SecurityInfoDefaults markDefaults(std::vector<std::string> numbers)
{
    dialog::model::SecurityInfoDefaults d;
    for (const std::string& n : numbers) {
        d.names.push_back("Mark " + n);
        d.angles.push_back("45");
    }
    d.numbers = std::move(numbers);
    d.betweenLine = "10";
    d.deisity = "3";
    d.size = "2";
    d.pattern = "1";
    d.copyResult = "0";
    d.type = "7";
    d.isColor = true;
    return d;
}

}  // namespace mark_test
