// The precompiled headers are made for this empty file (quorvel_use_pch in Quorvel.cmake).
