#pragma once
#include "document/model/main_drawing.h"
#include "document/model/page_info.h"
#include "document/model/version_info.h"

#include <array>

// The pages ticked in the print or the export window are kept with the project, which marks it
// modified (no undo step: they are the windows' choice). A project its access level keeps from
// changes keeps its own: the ticks serve the pages printed or exported from the window and go
// when it closes, and the project is as it was.
class WindowPageChoice
{
public:
    WindowPageChoice() : m_modified(MainDrawing().modified())
    {
        for (int c = 1; c <= PageCategoryCount; ++c)
            m_bits[size_t(c)] = {PageInfos[size_t(c)].PageSelectionBits, PageInfos[size_t(c)].ExportSelectionBits};
    }
    ~WindowPageChoice()
    {
        if (ProjectEditingAllowed())
            return;
        for (int c = 1; c <= PageCategoryCount; ++c) {
            PageInfos[size_t(c)].PageSelectionBits = m_bits[size_t(c)].first;
            PageInfos[size_t(c)].ExportSelectionBits = m_bits[size_t(c)].second;
        }
        MainDrawing().setModified(m_modified);
    }
    WindowPageChoice(const WindowPageChoice &) = delete;
    WindowPageChoice &operator=(const WindowPageChoice &) = delete;

private:
    bool m_modified;
    std::array<std::pair<qint32, qint32>, PageCategoryCount + 1> m_bits{};
};
