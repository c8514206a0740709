// Entity ids, names and the entity part of the stored layout (id, type, name).
#include "foundation/Entity.h"

#include "foundation/EntityNames.h"
#include "foundation/EntityTypes.h"
#include "platform/ObList.h"

#include <cstdint>

IMPLEMENT_SERIAL(CEntity, CObject, 1)

int NextEntityId = 1;

namespace {
// Takes the next id.  The counter wraps as an unsigned value rather than overflowing; only a hostile
// document that raises it to the top of the range can get it there.
int TakeEntityId() {
    int id = NextEntityId;
    NextEntityId = static_cast<int>(static_cast<uint32_t>(id) + 1u);
    return id;
}
} // namespace

CEntity::CEntity() : m_nId(TakeEntityId()) {}

CEntity::CEntity(const CEntity& other)
    : CObject(other), m_nId(TakeEntityId()), m_nType(other.m_nType), m_strName(other.m_strName) {}

void CEntity::AssignDefaultName() {
    m_strName = MakeEntityName(m_nType);
    AdvanceEntityNameCounter(m_nType);
}

CEntity* CEntity::FindInList(const CObList& list, int id, int category) {
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        CObject* obj = list.GetNext(pos);
        if (!obj || !obj->IsKindOf(RUNTIME_CLASS(CEntity)))
            continue;
        auto* ent = static_cast<CEntity*>(obj);
        if (ent->m_nId == id && TypeInCategory(ent->m_nType, category))
            return ent;
    }
    return nullptr;
}

void CEntity::Scale(double) {}

void CEntity::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<LONG>(m_nId) << static_cast<LONG>(m_nType) << m_strName;
    } else {
        LONG id, type;
        ar >> id >> type >> m_strName;
        m_nId = id;
        m_nType = type;
    }
}
