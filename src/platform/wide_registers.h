#pragma once
// Qt 6.4 hashes a QString or QByteArray of 16 bytes or more with a seed (every QHash and
// QSet keyed by one does) in 256-bit AES instructions when the processor has VAES, and
// returns with the upper halves of the AVX registers still in use. Until they are cleared,
// every SSE instruction the process runs after it (this program and Qt are built for SSE:
// the geometry, the number and label reading) waits on them: a plan-wide walk that hashes a
// name per object ran three to four times as long. Code that hashes such a key once per
// object clears them after the hash, through this: VZEROUPPER where the processor has AVX,
// nothing elsewhere. It changes no register the compiled code relies on.
void ReleaseWideRegisters() noexcept;
