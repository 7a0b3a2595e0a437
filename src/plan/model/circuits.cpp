#include "plan/model/circuits.h"

#include "document/model/main_drawing.h"
#include "document/model/project_services.h"
#include "platform/qvl/qvl_text.h"
#include "platform/vd/vd_document.h"
#include "shell/core/delimited.h"

void ApplyCircuitVisibility(const QString &layer, const QString &circuit, long visible, long showWires)
{
    const QString layerName = layer.trimmed();
    if (layerName.isEmpty())
        return;
    const QString name = circuit.trimmed().toUpper();
    const QString comma = QStringLiteral(",");
    vd::Document &doc = MainDrawing();
    doc.beginBulk();
    for (const vd::EntityPtr &e : doc.entitiesOnLayer(layerName)) {
        const QString &label = e->label();
        if (GetDelimitedField(label, CircuitNameLabelField, comma).trimmed().toUpper() != name)
            continue;
        int state = 0;
        if (visible == 0)
            state = 2;
        else if (ISOBJECTAWIRE(label) > 0)
            state = showWires != 0 ? 0 : 2;
        e->setHighLight(state);
        e->update();
    }
    doc.endBulk();
}

void InstallPlanModelServices() { ProjectServices.ApplyCircuitVisibility = ApplyCircuitVisibility; }
