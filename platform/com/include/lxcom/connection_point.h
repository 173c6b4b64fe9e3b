// Connection points: an object's outgoing event interfaces and the sinks advised on them.
//
//   class CThing : public lxcom::ObjectRoot,
//                  public lxcom::ConnectionPointContainerImpl<CThing, IThingEvents>,
//                  public lxcom::ConnectionPointImpl<CThing, IThingEvents>, ... {
//       void fire() {
//           for (std::size_t slot = 0; slot < sink_slots(); ++slot) {
//               lxcom::ComPtr<IUnknown> sink = sink_at(slot);  // empty for a vacated slot
//               ...
//           }
//       }
//   };
//
// Sinks are kept in an array of slots: Advise fills the first empty slot (or adds one) and
// answers the slot index + 1 as cookie; Unadvise empties the slot and leaves it in place.
#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "comptr.h"
#include "interfaces.h"

namespace lxcom {

// One connection point. It lives inside its container object and shares its lifetime: its
// AddRef and Release are the container's.
class ConnectionPoint final : public IConnectionPoint {
public:
    explicit ConnectionPoint(const IID& eventIid) noexcept : m_iid(eventIid) {}
    ~ConnectionPoint();
    ConnectionPoint(const ConnectionPoint&) = delete;
    ConnectionPoint& operator=(const ConnectionPoint&) = delete;

    void set_container(IConnectionPointContainer* container) noexcept {
        m_container.store(container, std::memory_order_relaxed);
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* iid) override;
    HRESULT STDMETHODCALLTYPE
    GetConnectionPointContainer(IConnectionPointContainer** container) override;
    // The sink is held as the event interface it answers (CONNECT_E_CANNOTCONNECT when none).
    HRESULT STDMETHODCALLTYPE Advise(IUnknown* sink, DWORD* cookie) override;
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override;
    HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections** connections) override;

    std::size_t slot_count() const;
    // The sink in a slot, with a reference for the caller; empty for a vacated slot.
    ComPtr<IUnknown> sink_at(std::size_t slot) const;

private:
    const IID& m_iid;
    std::atomic<IConnectionPointContainer*> m_container{nullptr};
    mutable std::mutex m_mutex;
    std::vector<IUnknown*> m_sinks;
};

template <class T, class Event>
class ConnectionPointImpl {
public:
    ConnectionPoint& connection_point() noexcept {
        m_point.set_container(static_cast<IConnectionPointContainer*>(static_cast<T*>(this)));
        return m_point;
    }

protected:
    ConnectionPointImpl() = default;
    std::size_t sink_slots() const { return m_point.slot_count(); }
    ComPtr<IUnknown> sink_at(std::size_t slot) const { return m_point.sink_at(slot); }

private:
    ConnectionPoint m_point{uuidof<Event>()};
};

HRESULT make_connection_point_enumerator(std::span<IConnectionPoint* const> points,
                                         IEnumConnectionPoints** out) noexcept;

// The container for the event interfaces Events..., each of which T serves through its
// ConnectionPointImpl<T, Event> base.
template <class T, class... Events>
class ConnectionPointContainerImpl : public IConnectionPointContainer {
public:
    HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** out) override {
        IConnectionPoint* const points[] = {&point<Events>()...};
        return make_connection_point_enumerator(points, out);
    }
    HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID iid, IConnectionPoint** out) override {
        if (!out) {
            return E_POINTER;
        }
        *out = nullptr;
        ((uuidof<Events>() == iid && !*out ? (void)(*out = &point<Events>()) : (void)0), ...);
        if (!*out) {
            return CONNECT_E_NOCONNECTION;
        }
        (*out)->AddRef();
        return S_OK;
    }

private:
    template <class Event>
    ConnectionPoint& point() {
        return static_cast<ConnectionPointImpl<T, Event>&>(static_cast<T&>(*this))
            .connection_point();
    }
};

}  // namespace lxcom
