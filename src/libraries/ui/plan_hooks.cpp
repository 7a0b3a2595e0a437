/*
 * Fills the plan's new-circuit and circuit-command hooks with lambdas over the library organizer
 * file and text-box routines, so those windows reach the libraries only through these function
 * objects.
 */
#include "libraries/ui/plan_hooks.h"

#include "libraries/model/library_organizer_file.h"
#include "libraries/model/text_box_copy.h"
#include "libraries/model/text_boxes.h"
#include "plan/ui/circuit_commands.h"
#include "plan/ui/frm_new_circuit.h"

void InstallLibraryHooksForPlan()
{
    // Each organizer entry becomes a (name, codes) pair; the error is filled by
    // ReadLibraryOrganizers itself.
    NewCircuitServices.ReadOrganizers = [](long mainCategory, long subCategory, ErrorInfo &error) {
        std::vector<std::pair<QString, QString>> list;
        for (const LibraryOrganizerEntry &e : ReadLibraryOrganizers(mainCategory, subCategory, error))
            list.emplace_back(e.Name, e.Codes);
        return list;
    };
    NewCircuitServices.FindOrganizerCodes = [](long mainCategory, long subCategory, const QString &name,
                                               QString &codes, ErrorInfo &error) {
        // A record number above zero means found. The codes are set only when reading that record
        // then reports no error, but n is returned either way.
        const long n = FindLibraryOrganizerRecord(mainCategory, subCategory, name, error);
        if (n > 0) {
            LibraryOrganizerRecord record;
            error = GetLibraryOrganizerRecord(n, record);
            if (error.Number == 0)
                codes = record.CodeString();
        }
        return n;
    };
    CircuitCommandServices.CopyTextBox = CopyTextBox;
    // The text is changed first and the box updated after, so the update works on the new text.
    CircuitCommandServices.SetTextBoxText = [](vd::Document &drawing, const vd::EntityPtr &primary, const QString &text) {
        ChangeTextBoxText(drawing, primary, text);
        UpdateTextBox(drawing, primary, false);
    };
}
